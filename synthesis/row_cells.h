#pragma once

#include <array>
#include <string>

#include "synthesis/synthesis.h"

namespace synthesis {

// The figures of a candidate's row as the table and the command line print
// them: aw, m, z1, z2, u, Δu %, β (° ′ ″), x1, x2, b, d1, da2, SH1, SH2, SF1,
// SF2, εα, εβ ("—" for a spur pair), mass in kg.
inline constexpr std::size_t kRowCells = 19;
std::array<std::string, kRowCells> rowCells(const Candidate& c);

}  // namespace synthesis
