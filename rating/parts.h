#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "rating/rating.h"

// The rating by the parts of ISO 6336, each a function over the one mesh it
// rates: what the parts share, inputs as used and the figures each leaves
// for the next. Internal to the rating library.
namespace rating::parts {

// One gear as the parts use it.
struct GearState {
    const GearInputs* in;
    const geometry::Gear* g;
    double xE, df, sigmaHlim, sigmaFlim, E, nu;
    int grade;
    double ca;
    std::optional<double> hv;
    GearFactors f{};
};

// The mesh being rated: its inputs as used, and each part's figures.
struct Mesh {
    const Inputs& in;
    const geometry::Pair& p;
    double b, mn, beta;
    double d1, z1, z2, u;
    double epsA, epsB, epsAn, cbb;
    double rzFlank;  // µm, the mean of the two gears'
    GearState gs[2];
    PairFactors& pf;
    std::vector<Check>& checks;
    // Left by the general factors for the transverse load factors' base
    // pitch deviation.
    double fpb = 0, yAlpha = 0;
    // The two gears' root forms where known before: they do not move with b.
    const RootForm* roots = nullptr;

    // Without them the rating gives its figures alone: no sentence is made.
    bool sentences = true;

    // The sentence, or what makes it, called only where sentences are made.
    template <class Text>
    void validity(Check::Subject s, Text&& text) {
        if (!sentences) {
            return;
        }
        if constexpr (std::is_invocable_v<Text>) {
            checks.push_back(Check{s, "validity", false, text()});
        } else {
            checks.push_back(Check{s, "validity", false, std::string(std::forward<Text>(text))});
        }
    }
};

inline const char* const genitive[2] = {"шестерни", "колеса"};

// ISO 6336-5:2016: gear i's σHlim and σFlim, from its MQ line unless given.
void materialLimits(Mesh& m, int i);

// ISO 6336-1:2019: Ft, v, the mesh stiffness, Kv, KHβ, KFβ, KHα and KFα.
void generalFactors(Mesh& m);

// The life factors ZNT and YNT of ISO 6336-2 and -3 from each gear's cycles.
void lifeFactors(Mesh& m);

// ISO 6336-2:2019: ZH, ZE, Zε, Zβ, ZB and ZD, the flank's factors, σH and SH.
void contactStress(Mesh& m);

// ISO 6336-3:2019: fε, YF, YS, Yβ, YB, YDT, the root's factors, σF and SF;
// a failure where the tooth is outside method B.
std::optional<Failure> rootStress(Mesh& m);

// The root form of gear g as the root stress takes it, the geometry's
// generating shift cutting it; epsAn the virtual contact ratio.
RootForm toothRootForm(const geometry::Tool& tool, const geometry::Gear& g, double mn, double beta,
                       double betaB, double epsAn);

}  // namespace rating::parts
