#pragma once

// Boost.Geometry's rescaling policy trips GCC 12's maybe-uninitialized
// analysis in its own headers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#pragma GCC diagnostic pop
