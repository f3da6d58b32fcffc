#include "drawing/pair_blank.h"

namespace drawing {

PairBlank pairBlank(const geometry::Geometry& g) {
    PairBlank p;
    p.m = g.pair.m;
    p.beta = g.pair.beta;
    p.pinion = {g.pinion.z, g.pinion.x, g.pinion.da, g.pinion.df};
    p.wheel = {g.wheel.z, g.wheel.x, g.wheel.da, g.wheel.df};
    p.aw = g.pair.aw;
    return p;
}

}  // namespace drawing
