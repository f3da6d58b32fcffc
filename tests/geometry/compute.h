#pragma once

#include <gtest/gtest.h>

#include <variant>

#include "geometry/pair.h"

// The geometry of a design the test expects to have one.
inline geometry::Geometry geo(const geometry::Inputs& in) {
    auto out = geometry::compute(in);
    if (auto* f = std::get_if<geometry::Failure>(&out)) {
        ADD_FAILURE() << f->text;
        return geometry::Geometry{};
    }
    return std::get<geometry::Geometry>(out);
}
