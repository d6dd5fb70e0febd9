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
expect_error "not an audio file" "is not a WAV, AIFF or FLAC file" "$tools/quorvane-render" "$work/out-f.wav"
expect_error "half the audio cut off" "promises 192000 frames, the file holds 24000" "$work/half.wav" "$work/out-g.wav"
expect_error "cut inside a frame" "promises 192000 frames, the file holds 24000" "$work/ragged.wav" "$work/out-h.wav"
expect_error "no audio after the header" "promises 192000 frames, the file holds 0" "$work/empty.wav" "$work/out-i.wav"
expect_error "sample rate of 1 Hz" "sample rate of 1 Hz" "$work/1hz.wav" "$work/out-j.wav"
expect_error "state file of other bytes" "junk.state is not a saved state: 27 bytes" "$work/in.wav" "$work/out-k.wav" --state "$work/junk.state"
expect_error "a WAV file as state" "in-as.state is not a saved state" "$work/in.wav" "$work/out-l.wav" --state "$work/in-as.state"
expect_error "unknown preset" "unknown preset 'No Such Preset'; there are" "$work/in.wav" "$work/out-m.wav" --preset "No Such Preset"
expect_error "preset and state together" "give one of them" "$work/in.wav" "$work/out-n.wav" --preset Init --state "$work/junk.state"
expect_error "same file in and out" "would overwrite the input" "$work/in.wav" "$work/in.wav"
expect_error "same file by another path" "would overwrite the input" "$work/in.wav" "$work/../$(basename "$work")/in.wav"
expect_error "unknown output extension" "out-o.mp3: the output's extension chooses its format" "$work/in.wav" "$work/out-o.mp3"
expect_error "float samples into FLAC" "FLAC cannot hold 32-bit float samples" "$work/in.wav" "$work/out-p.flac"
expect_error "state into a missing folder" "output folder does not exist" "$work/in.wav" "$work/out-q.wav" --save-state "$work/no/such/dir/s.state"
expect_error "value the editor would not take" "'2.5 kdB' is not a number" "$work/in.wav" "$work/out-r.wav" --set midFilterFreq2="2.5 kdB"
mkdir -p "$work/batch-none"
expect_error "one bad file among several, none rendered" "not found" "$work/in.wav" "$work/missing.wav" --out-dir "$work/batch-none"
[ -z "$(ls -A "$work/batch-none")" ] || fail "a failed batch left files: $(ls "$work/batch-none")"

# Help, version and the parameter list, on standard output with exit 0.
help="$("$render" --help)" || fail "--help exit status"
[[ "$help" == usage:* ]] || fail "--help does not start with the usage: $help"
[ "$("$render" -h)" = "$help" ] || fail "-h differs from --help"
[[ "$("$render" --version)" =~ ^quorvane-render\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version: $("$render" --version)"
parameters="$("$render" --list-parameters)" || fail "--list-parameters exit status"
[ "$(wc -l <<<"$parameters")" -eq 76 ] || fail "--list-parameters lists $(wc -l <<<"$parameters") parameters"
awk -F'\t' 'NF != 5 { exit 1 }' <<<"$parameters" || fail "--list-parameters lines are not five tab-separated fields"

# Progress goes to standard error only when it is a terminal; the summary to
# standard output, one line per file.
quiet="$("$render" "$work/in.wav" "$work/quiet.wav" 2>&1 >"$work/summary.txt")" || fail "render for the progress check"
[ -z "$quiet" ] || fail "a render into a pipe printed on standard error: $quiet"
summary="$(cat "$work/summary.txt")"
[[ "$summary" =~ ^in\.wav\ -\>\ quiet\.wav:\ loudness\ -?[0-9.]+\ -\>\ -?[0-9.]+\ LUFS,\ true\ peak\ -?[0-9.]+\ -\>\ -?[0-9.]+\ dBTP,\ correlation\ -?[0-9.]+\ -\>\ -?[0-9.]+$ ]] \
    || fail "summary line: $summary"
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
    "$render" "$work/in.wav" "$work/preset.wav" --preset "$name" >/dev/null || { fail "render with preset $name"; continue; }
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
# Every value the preset sets, back to its default.
defaults=(--set output=0)
for side in left right; do
    for band in 1 2 3; do defaults+=(--set "${side}FilterFreq$band=19" --set "${side}FilterQ$band=0.7" --set "${side}FilterGain$band=0"); done
done
"$render" "$work/in.wav" "$work/over.wav" --preset "Mono Low End" "${defaults[@]}" >/dev/null || fail "preset with --set"
"$tools/quorvane-wav-compare" "$work/plain.wav" "$work/over.wav" 0 >/dev/null || fail "--set did not apply after the preset"

# Values as the editor shows them set the same as plain numbers.
"$render" "$work/in.wav" "$work/typed.wav" --set midFilterFreq2="2.5 kHz" --set midDistColor=Tube --set output="-3 dB" \
    >/dev/null || fail "render with editor texts"
"$render" "$work/in.wav" "$work/numbers.wav" --set midFilterFreq2=2500 --set midDistColor=1 --set output=-3 \
    >/dev/null || fail "render with numbers"
"$tools/quorvane-wav-compare" "$work/typed.wav" "$work/numbers.wav" 0 >/dev/null || fail "editor texts set other values"

# Formats: the extension chooses the container, the input's samples are kept
# unless --bit-depth says otherwise, and the same samples read the same from
# every container.
for container in wav aiff flac; do
    "$render" "$work/in.wav" "$work/in24.$container" --bit-depth 24 >/dev/null || fail "WAV to 24-bit $container"
    "$render" "$work/in24.$container" "$work/from-$container.wav" --bit-depth float >/dev/null || fail "$container to float WAV"
done
"$tools/quorvane-wav-compare" "$work/from-wav.wav" "$work/from-aiff.wav" 0 >/dev/null || fail "an AIFF reads other samples than its WAV"
# libsndfile's float conversions of FLAC and WAV differ slightly: within two 24-bit steps.
"$tools/quorvane-wav-compare" "$work/from-wav.wav" "$work/from-flac.wav" 5e-7 >/dev/null || fail "a FLAC reads other samples than its WAV"
"$render" "$work/in24.flac" "$work/from-flac.aiff" >/dev/null || fail "FLAC to AIFF"
if command -v file >/dev/null 2>&1; then
    [[ "$(file -b "$work/from-flac.aiff")" == *AIFF* ]] || fail "an .aiff output is not AIFF: $(file -b "$work/from-flac.aiff")"
    [[ "$(file -b "$work/in24.flac")" == *FLAC*24\ bit* ]] || fail "a 24-bit FLAC output: $(file -b "$work/in24.flac")"
fi

# Several inputs into a folder, each under its name, one summary line each.
mkdir -p "$work/batch"
lines="$("$render" "$work/in.wav" "$work/in24.flac" --out-dir "$work/batch" --preset "Mono Low End")" || fail "render into --out-dir"
[ -f "$work/batch/in.wav" ] && [ -f "$work/batch/in24.flac" ] || fail "--out-dir outputs: $(ls "$work/batch")"
[ "$(wc -l <<<"$lines")" -eq 2 ] || fail "--out-dir printed: $lines"
expect_error "out-dir onto the inputs" "would overwrite the input" "$work/in.wav" --out-dir "$work"

[ $failures -eq 0 ] && echo "renderer checks passed"
exit $failures
