#pragma once

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "geometry/pair.h"
#include "geometry/tool.h"
#include "rating/materials.h"
#include "rating/root_form.h"

// Load capacity of the pair: pitting of the flanks and bending of the root,
// ISO 6336-1, -2 and -3 of 2019 (method B, method C for the face load
// factor) with the materials of ISO 6336-5:2016. The pinion drives.
namespace rating {

// One gear's material, accuracy and surfaces.
struct GearInputs {
    Material material = Material::Eh;
    std::optional<double> hardness;  // on `scale`
    HardnessScale scale = HardnessScale::HV;
    std::optional<double> sigmaHlim;  // N/mm², in place of the MQ line
    std::optional<double> sigmaFlim;
    std::optional<double> E;        // N/mm², by material unless given
    std::optional<double> nu;       // Poisson's ratio
    std::optional<double> density;  // kg/m³, 7830 (steel) unless given
    // Rim thickness below the root, mm; none for a solid gear.
    std::optional<double> rimThickness;
    geometry::Allowances allowances;
    std::optional<int> grade;  // ISO 1328-1, the common one unless given
    std::optional<double> ca;  // tip relief, µm, the common one unless given
    // The tip diameter as made, mm, in place of the geometry's (which takes
    // off the tip reduction Δy·m).
    std::optional<double> da;
    // Tolerances in µm in place of the grade's.
    std::optional<double> fpt, ffalpha, fHbeta;
    // This gear's roughness, µm, in place of the common one.
    std::optional<double> raFlank, raRoot, rzFlank, rzRoot;
    // Bent both ways (an idler, a reversing drive): σFlim × 0.7.
    bool alternating = false;
};

// The helix modifications of ISO 6336-1:2019 Table 12, for B1 and B2 of the
// initial equivalent misalignment.
enum class HelixModification {
    none,                // B1 1, B2 1
    crowning,            // central crowning Cβ = 0.5·fma: 1, 0.5
    crowningWithFsh,     // central crowning Cβ = 0.5·(fma + fsh): 0.5, 0.5
    correction,          // helix correction: 0.1, 1
    correctionCrowning,  // helix correction with central crowning: 0.1, 0.5
    endRelief,           // end relief: 0.7, 0.7
};

enum class Hand { right, left };
enum class Rotation { cw, ccw };

// Where the pinion sits on its shaft, for the face load factor by method C:
// the arrangements of ISO 6336-1's figure of the constant K' (1 to 5 for
// its a to e).
struct Mounting {
    double bearingSpan = 0;    // l, mm
    double pinionOffset = 0;   // s, mm
    double shaftDiameter = 0;  // dsh, mm
    int arrangement = 1;
};

struct Inputs {
    geometry::Inputs geometry;  // its b is the common face width
    geometry::Tool tool;
    std::optional<double> torque;  // T1, N·m
    std::optional<double> power;   // P, kW
    double speed = 0;              // n1, min⁻¹
    double life = 0;               // hours
    double KA = 1;
    GearInputs pinion, wheel;
    int grade = 6;
    double ca = 0;               // tip relief, µm
    std::optional<double> nu40;  // mm²/s, 100 unless given
    // Arithmetic mean roughness, µm; Rz = 6·Ra unless Rz is given.
    std::optional<double> raFlank, raRoot, rzFlank, rzRoot;
    std::optional<double> kHbeta;  // given directly in place of method C
    std::optional<Mounting> mounting;
    double SHmin = 1, SFmin = 1;
    // Mesh misalignment from manufacturing, µm; √(fHβ1² + fHβ2²) unless given.
    std::optional<double> fma;
    HelixModification helixModification = HelixModification::none;
    // The contact pattern is verified in place: Fβx = |1.33·B1·fsh − fHβ5|.
    bool verifiedContact = false;
    // For the directions of the axial forces: the pinion's hand (by the sign
    // of β unless given), the driving gear and its sense of rotation seen
    // from its own side.
    std::optional<Hand> hand;
    bool wheelDrives = false;
    Rotation rotation = Rotation::cw;
};

// The mesh forces at the pitch circle dw and the working pressure angle αwt, N.
struct Forces {
    double Ft, Fr, Fa, Fn;
    std::string axial;  // which way Fa points on each gear, in Russian
};

// Figures of the mesh.
struct PairFactors {
    double Ft, v;  // N, m/s at the reference circle
    double KA, Kv, KHbeta, KFbeta, KHalpha, KFalpha;
    double ZH, ZE, Zeps, Zbeta;
    // Load distribution influence factor of the form factor (ISO 6336-3:2019,
    // Formulae (10) to (14)), already in each gear's YF.
    double fEps;
    double N;            // resonance ratio n1 / nE1
    double cPrime;       // single stiffness c', N/(mm·µm)
    double cGammaAlpha;  // mesh stiffness cγα
    double epsGamma;
    double bOverH;
    double fma;  // µm, as used
    bool fmaGiven;
    double fsh, Fbx;  // µm, by method C; 0 where KHβ is given
};

struct GearFactors {
    double xE;
    double sigmaHlim, sigmaFlim, cycles;
    double fpt, ffalpha, fHbeta;  // µm, as used
    bool fptGiven, ffalphaGiven, fHbetaGiven;
    double rzFlank, rzRoot;  // µm, as used
    // The hardness as used, on its scale; none where both stress numbers
    // are given without it.
    std::optional<double> hardness;
    HardnessScale hardnessScale;
    double ZBD;  // ZB for the pinion, ZD for the wheel
    double ZNT, ZL, Zv, ZR, ZW, ZX;
    RootForm root;  // its YF is the tooth form's alone, before fε
    double YF, YS, Ybeta, YB, YDT, YST, YNT, YdeltaRelT, YRrelT, YX;
    double sigmaH0, sigmaH, sigmaHP, SH;
    double sigmaF0, sigmaF, sigmaFP, SF;
};

struct Check {
    enum Subject { pair, pinion, wheel };
    Subject subject;
    std::string check;  // "contact_safety", "root_safety", "validity"
    bool ok;
    std::string text;  // one Russian sentence with its figures
};

struct Rating {
    geometry::Geometry geometry;
    PairFactors pair;
    GearFactors pinion, wheel;
    std::vector<Check> checks;
    Forces forces;
    // The inputs taken by default, by their command-line names.
    std::vector<std::string> defaulted;
};

// Why there is no rating: the field, by its command-line name ("torque",
// "hardness1", "m", ...), and one Russian sentence naming it.
struct Failure {
    std::string field;
    std::string text;
};

using Outcome = std::variant<Rating, Failure>;

Outcome compute(const Inputs& inputs);

// A pair to be rated at several face widths: its inputs checked and taken
// with their defaults, and its geometry at the inputs' width, made once.
struct Prepared {
    Inputs inputs;
    std::vector<std::string> defaulted;
    geometry::Geometry geometry;
    // The two gears' root forms, where the pair is rated at all.
    std::optional<std::array<RootForm, 2>> roots;
};

std::variant<Prepared, Failure> prepare(const Inputs& inputs);

// The rating of a prepared pair at face width b: what compute gives for its
// inputs with that width, to the bit.
Outcome compute(const Prepared& prepared, double b);

// The same figures to the bit without a sentence: no checks (nor the
// geometry's), no inputs named as defaulted, no direction of the axial force. For a search that
// rates many widths and keeps few.
Outcome figures(const Prepared& prepared, double b);

// What the rating leaves out, in one sentence.
extern const char* const notRated;

}  // namespace rating
