#!/usr/bin/env bash
# Regenerates docs/screenshot.png, the window as it opens, taken from a real
# X server (Xvfb, no window manager, so the client area alone), and the
# pictures of the companion window under a window manager.
#
#   scripts/screenshot.sh [BUILD_DIR]
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}

cmake -S "$top" -B "$build" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target gearcalc window_check
mkdir -p "$top/docs"
env -u QT_SCREEN_SCALE_FACTORS -u QT_ENABLE_HIGHDPI_SCALING -u QT_FONT_DPI \
    -u QT_STYLE_OVERRIDE -u QT_QPA_PLATFORMTHEME \
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 LC_ALL=ru_RU.UTF-8 \
    bash "$top/tests/desktop/with_xvfb.sh" "$build/tests/desktop/window_check" \
    "$build/gearcalc" "$top/docs/screenshot.png"
echo "wrote docs/screenshot.png"

# One test of the window's suites, built and run on a real X server with the
# environment that names its picture: shot TARGET TEST VAR=VALUE...
shot() {
    local target=$1 test=$2
    shift 2
    cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "$target"
    env -u QT_SCREEN_SCALE_FACTORS -u QT_ENABLE_HIGHDPI_SCALING -u QT_FONT_DPI \
        -u QT_STYLE_OVERRIDE -u QT_QPA_PLATFORMTHEME \
        QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 LC_ALL=ru_RU.UTF-8 "$@" \
        bash "$top/tests/desktop/with_xvfb.sh" "$build/tests/$target" "$test" >/dev/null
}

# The companion window on the typical design, the two windows as a window
# manager frames them on a 1600 x 1000 screen, and the picture magnified
# around the pitch point.
shot pair_geometry_tests controlsHaveNames XVFB_SCREEN=1600x1000x24 XVFB_WM=openbox \
    GEARCALC_SHOT="$top/docs/pair-geometry.png" GEARCALC_SHOT_DESKTOP="$top/docs/desktop.png"
echo "wrote docs/desktop.png, docs/pair-geometry.png and docs/pair-geometry-zone.png"

# The tab «Прочность» on Example 1 of ISO/TR 6336-30.
shot rating_tab_tests safetyColoursAndTooltips GEARCALC_RATING_SHOT="$top/docs/rating.png"
echo "wrote docs/rating.png"

# The shift choice on the typical design.
shot shifts_tab_tests screenshot GEARCALC_SHOT_SHIFTS="$top/docs/shifts.png"
echo "wrote docs/shifts.png"

# The group «Спектр нагрузки» on Example 1 with seven bins.
shot load_collective_tab_tests pastedRowsFillTheTableAndRate \
    GEARCALC_SPECTRUM_SHOT="$top/docs/load-collective.png"
echo "wrote docs/load-collective.png"
