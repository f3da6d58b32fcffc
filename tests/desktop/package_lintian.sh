#!/usr/bin/env bash
# Builds the .deb as `make package` does, into a scratch folder so that other
# runs never share its files, and fails on any error or warning lintian
# reports on it.
#
#   package_lintian.sh BUILD_DIR
set -euo pipefail

build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack could not build the package" >&2
    exit 1
fi
debs=("$work"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "FAIL: cpack made ${#debs[@]} packages: ${debs[*]}" >&2
    exit 1
fi

rc=0
lintian --info "${debs[0]}" >"$work/lintian.log" 2>"$work/lintian.err" || rc=$?
cat "$work/lintian.log"
if grep -q '^[EW]: ' "$work/lintian.log"; then
    echo "FAIL: lintian reports errors or warnings on $(basename "${debs[0]}")" >&2
    exit 1
fi
if [ "$rc" -ne 0 ]; then
    cat "$work/lintian.err" >&2
    echo "FAIL: lintian exited with $rc" >&2
    exit 1
fi
echo "lintian: no errors or warnings on $(basename "${debs[0]}")"
