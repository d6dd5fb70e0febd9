#!/usr/bin/env bash
# The offline renderer from the command line: one-line errors with a non-zero
# exit and no partial output, and saved states that reproduce a render.
set -uo pipefail

tools="$1"
render="$tools/quorvane-render"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$tools/quorvane-demo-signal" "$work/in.wav" || { echo "cannot make the test signal"; exit 1; }

expect_error() {
    local what="$1"; shift
    local out="$work/out-$RANDOM.wav"
    local message
    message="$("$render" "$@" 2>&1 >/dev/null)"
    local status=$?
    [ $status -ne 0 ] || fail "$what: exit status 0"
    [ "$(printf '%s\n' "$message" | wc -l)" -eq 1 ] || fail "$what: error is not one line: $message"
    [ -n "$message" ] || fail "$what: no message"
    ls "$work" | grep -q -E '\.partial$|^out-' && fail "$what: output left behind: $(ls "$work")"
    echo "ok: $what -> $message"
}

expect_error "missing input" "$work/missing.wav" "$work/out-a.wav"
expect_error "unknown parameter" "$work/in.wav" "$work/out-b.wav" --set notAParameter=1
expect_error "value not a number" "$work/in.wav" "$work/out-c.wav" --set midVol=loud
expect_error "value out of range" "$work/in.wav" "$work/out-d.wav" --set midVol=40
expect_error "missing state file" "$work/in.wav" "$work/out-e.wav" --state "$work/none.state"
expect_error "output folder missing" "$work/in.wav" "$work/no/such/dir/out.wav"
expect_error "not a wav file" "$tools/quorvane-render" "$work/out-f.wav"

# Settings saved with a render reproduce it when loaded, whatever the block size.
"$render" "$work/in.wav" "$work/first.wav" --set midFilterFreq2=900 --set leftDistColor=2 --set width=30 \
    --save-state "$work/saved.state" --block 256 || fail "render with settings"
"$render" "$work/in.wav" "$work/second.wav" --state "$work/saved.state" --block 37 || fail "render from state"
"$tools/quorvane-wav-compare" "$work/first.wav" "$work/second.wav" 0 || fail "state did not reproduce the render"
"$render" "$work/in.wav" "$work/plain.wav" || fail "render at defaults"
"$tools/quorvane-wav-compare" "$work/first.wav" "$work/plain.wav" 0 >/dev/null && fail "settings had no effect"

[ $failures -eq 0 ] && echo "renderer checks passed"
exit $failures
