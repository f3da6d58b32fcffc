#pragma once

#include "calc/result.h"

namespace calc {

// Sum of shift coefficients x1 + x2 that makes the pair run at center
// distance aw. The working angle comes from its cosine, not from the search.
Result xsum(double z1, double z2, double aw, double bet, double m, double alfa);

// Center distance of a pair whose teeth numbers sum to s, for one trial of
// the teeth sum search.
Result trialCenterDistance(double s, double bet, double xsi, double alfa, double m);

// The largest trial sum that the teeth sum search tests.
inline constexpr double kMaxTeethSum = 1000000;

// Sum of teeth numbers z1 + z2 that fits center distance aw: whole trial
// sums from 6 up, then tenths, formed by repeated addition; the result is
// the last fine trial not exceeding aw. zsi is the running trial sum: its
// value on entry is not read, and on return it holds the last trial sum.
// No result when no trial up to kMaxTeethSum exceeds aw.
//
// Whole sums that provably cannot end the search are skipped by bounding
// the trial center distance over ranges of them; the outcome, and the value
// left in zsi, are those of trying every one.
Result zsum(double& zsi, double aw, double bet, double xsi, double alfa, double m);

// The same search trying every whole sum: the reference for the skipping.
Result zsumEveryTrial(double& zsi, double aw, double bet, double xsi, double alfa, double m);

}  // namespace calc
