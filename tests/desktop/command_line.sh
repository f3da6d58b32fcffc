#!/usr/bin/env bash
# --help, --version and a wrong option answer on the terminal and never start
# the window: the test runs without any display.
#
#   command_line.sh GEARCALC
set -uo pipefail

gearcalc=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# run NAME STATUS ARG...: runs the program, checks its exit status.
run() {
    local name=$1 want=$2
    shift 2
    local rc=0
    timeout 20 "$gearcalc" "$@" >"$work/$name.out" 2>"$work/$name.err" || rc=$?
    [ "$rc" -eq "$want" ] || fail "gearcalc $* exited with $rc, not $want: $(cat "$work/$name.err")"
}

run help 0 --help
grep -q '^Usage: gearcalc ' "$work/help.out" || fail "--help printed no usage line"
grep -q -- '--pair-geometry' "$work/help.out" || fail "--help does not name --pair-geometry"
[ -s "$work/help.err" ] && fail "--help wrote to standard error: $(cat "$work/help.err")"

run version 0 --version
head -n1 "$work/version.out" | grep -qx 'gearcalc [0-9][0-9.]*' ||
    fail "--version printed '$(head -n1 "$work/version.out")'"
[ -s "$work/version.err" ] && fail "--version wrote to standard error"

run bogus 2 --bogus
[ -s "$work/bogus.out" ] && fail "--bogus wrote to standard output"
grep -q -- "'--bogus'" "$work/bogus.err" || fail "the message does not name the option"
grep -q -- '--help' "$work/bogus.err" || fail "the message does not point at --help"

# Qt's options with a missing value are caught before Qt.
run platform 2 -platform
grep -q -- "'-platform'" "$work/platform.err" || fail "the message does not name -platform"

exit "$failed"
