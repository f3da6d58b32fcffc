#include "synthesis/row_cells.h"

#include "geometry/format.h"
#include "platform/convert.h"

namespace synthesis {

std::array<std::string, kRowCells> rowCells(const Candidate& c) {
    using geometry::fixed;
    const auto& f = c.fields;
    return {
        f[8],
        f[0],
        f[1],
        f[2],
        fixed(c.u, 3),
        fixed(c.deviation, 2),
        f[5] + "°" + f[6] + "′" + f[7] + "″",
        f[3],
        f[4],
        platform::Str(c.b),
        fixed(c.d1, 3),
        fixed(c.da2, 3),
        fixed(c.SH1, 3),
        fixed(c.SH2, 3),
        fixed(c.SF1, 3),
        fixed(c.SF2, 3),
        fixed(c.epsAlpha, 3),
        c.epsBeta ? fixed(*c.epsBeta, 3) : "—",
        fixed(c.mass, 2),
    };
}

}  // namespace synthesis
