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

# expect_error WHAT TEXT ARGS...: the render fails with one line holding TEXT.
expect_error() {
    local what="$1" text="$2"; shift 2
    local message
    message="$("$render" "$@" 2>&1 >/dev/null)"
    local status=$?
    [ $status -ne 0 ] || fail "$what: exit status 0"
    [ "$(printf '%s\n' "$message" | wc -l)" -eq 1 ] || fail "$what: error is not one line: $message"
    [ -n "$message" ] || fail "$what: no message"
    [[ "$message" == *"$text"* ]] || fail "$what: the error does not say '$text': $message"
    local left
    left="$(find "$work" -maxdepth 1 \( -name '*.partial' -o -name 'out-*' \) -print)"
    [ -z "$left" ] || fail "$what: output left behind: $left"
    echo "ok: $what -> $message"
}

# Broken inputs. The demo file is 192000 frames of 32-bit stereo after a
# 104-byte header; the sample rate sits at byte 84.
header=104
head -c $((header + 24000 * 8)) "$work/in.wav" >"$work/half.wav"
head -c $((header + 24000 * 8 + 5)) "$work/in.wav" >"$work/ragged.wav"
head -c "$header" "$work/in.wav" >"$work/empty.wav"
cp "$work/in.wav" "$work/1hz.wav"
printf '\001\000\000\000' | dd of="$work/1hz.wav" bs=1 seek=84 conv=notrunc status=none
printf 'these bytes are not a state' >"$work/junk.state"
cp "$work/in.wav" "$work/in-as.state"

expect_error "missing input" "not found" "$work/missing.wav" "$work/out-a.wav"
expect_error "unknown parameter" "notAParameter" "$work/in.wav" "$work/out-b.wav" --set notAParameter=1
expect_error "value not a number" "'loud' is not a number" "$work/in.wav" "$work/out-c.wav" --set midVol=loud
expect_error "value out of range" "outside" "$work/in.wav" "$work/out-d.wav" --set midVol=40
expect_error "missing state file" "not found" "$work/in.wav" "$work/out-e.wav" --state "$work/none.state"
expect_error "output folder missing" "does not exist" "$work/in.wav" "$work/no/such/dir/out.wav"
expect_error "not a wav file" "not a WAV file" "$tools/quorvane-render" "$work/out-f.wav"
expect_error "half the audio cut off" "promises 192000 frames, the file holds 24000" "$work/half.wav" "$work/out-g.wav"
expect_error "cut inside a frame" "promises 192000 frames, the file holds 24000" "$work/ragged.wav" "$work/out-h.wav"
expect_error "no audio after the header" "promises 192000 frames, the file holds 0" "$work/empty.wav" "$work/out-i.wav"
expect_error "sample rate of 1 Hz" "sample rate of 1 Hz" "$work/1hz.wav" "$work/out-j.wav"
expect_error "state file of other bytes" "junk.state is not a saved state: 27 bytes" "$work/in.wav" "$work/out-k.wav" --state "$work/junk.state"
expect_error "a WAV file as state" "in-as.state is not a saved state" "$work/in.wav" "$work/out-l.wav" --state "$work/in-as.state"
expect_error "unknown preset" "unknown preset 'No Such Preset'; there are" "$work/in.wav" "$work/out-m.wav" --preset "No Such Preset"
expect_error "preset and state together" "give one of them" "$work/in.wav" "$work/out-n.wav" --preset Init --state "$work/junk.state"

# Progress goes to standard error only when it is a terminal.
quiet="$("$render" "$work/in.wav" "$work/quiet.wav" 2>&1)" || fail "render for the progress check"
[ -z "$quiet" ] || fail "a render into a pipe printed: $quiet"
if command -v script >/dev/null 2>&1; then
    shown="$(script -qec "'$render' '$work/in.wav' '$work/shown.wav'" /dev/null)" || fail "render on a terminal"
    [[ "$shown" == *"100%"* ]] || fail "a render on a terminal shows no progress: $shown"
fi

# Settings saved with a render reproduce it when loaded, whatever the block size.
"$render" "$work/in.wav" "$work/first.wav" --set midFilterFreq2=900 --set leftDistColor=2 --set width=30 \
    --save-state "$work/saved.state" --block 256 || fail "render with settings"
"$render" "$work/in.wav" "$work/second.wav" --state "$work/saved.state" --block 37 || fail "render from state"
"$tools/quorvane-wav-compare" "$work/first.wav" "$work/second.wav" 0 || fail "state did not reproduce the render"
"$render" "$work/in.wav" "$work/plain.wav" || fail "render at defaults"
"$tools/quorvane-wav-compare" "$work/first.wav" "$work/plain.wav" 0 >/dev/null && fail "settings had no effect"

# Every listed preset renders; the clean one sounds as the defaults, every other
# one differently.
presets="$("$render" --list-presets)" || fail "--list-presets"
[ "$(wc -l <<<"$presets")" -ge 12 ] || fail "--list-presets lists $(wc -l <<<"$presets") presets"
while IFS=$'\t' read -r name description; do
    [ -n "$name" ] && [ -n "$description" ] || fail "preset line without a name and a description: $name"
    "$render" "$work/in.wav" "$work/preset.wav" --preset "$name" || { fail "render with preset $name"; continue; }
    if [ "$name" = "Init" ]; then
        "$tools/quorvane-wav-compare" "$work/plain.wav" "$work/preset.wav" 0 >/dev/null || fail "Init does not sound as the defaults"
    elif "$tools/quorvane-wav-compare" "$work/plain.wav" "$work/preset.wav" 1e-3 >/dev/null; then
        fail "preset $name sounds as the defaults"
    fi
done <<<"$presets"
# Names are found whatever their case, and --set applies on top of a preset.
"$render" "$work/in.wav" "$work/lower.wav" --preset "mono low end" || fail "preset name in lower case"
"$render" "$work/in.wav" "$work/exact.wav" --preset "Mono Low End" --save-state "$work/preset.state" || fail "preset by its name"
"$tools/quorvane-wav-compare" "$work/lower.wav" "$work/exact.wav" 0 >/dev/null || fail "the name's case changed the render"
"$render" "$work/in.wav" "$work/over.wav" --preset "Mono Low End" --set leftFilterFreq1=19 --set rightFilterFreq1=19 \
    || fail "preset with --set"
"$tools/quorvane-wav-compare" "$work/plain.wav" "$work/over.wav" 0 >/dev/null || fail "--set did not apply after the preset"

[ $failures -eq 0 ] && echo "renderer checks passed"
exit $failures
