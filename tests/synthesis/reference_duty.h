#pragma once

#include "synthesis/synthesis.h"

// The reference duty, which the tests and the benchmark search alike: T1 =
// 500 N·m at 1000 min⁻¹, u = 4 ± 2.5 %, 20 000 h, KA = 1.25; a
// case-hardened pinion of 58 HRC and a through-hardened wheel of 300 HB,
// grade 7, SHmin 1.1, SFmin 1.5.
inline synthesis::Duty referenceDuty() {
    synthesis::Duty d;
    d.torque = 500;
    d.speed = 1000;
    d.ratio = 4;
    d.tolerance = 2.5;
    d.life = 20000;
    d.KA = 1.25;
    d.pinion.material = rating::Material::Eh;
    d.pinion.hardness = 58;
    d.pinion.scale = rating::HardnessScale::HRC;
    d.wheel.material = rating::Material::V;
    d.wheel.hardness = 300;
    d.wheel.scale = rating::HardnessScale::HB;
    d.grade = 7;
    d.SHmin = 1.1;
    d.SFmin = 1.5;
    return d;
}
