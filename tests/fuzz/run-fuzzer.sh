#!/usr/bin/env bash
# Fuzzes state restoring (or, with KIND "audio", reading audio files) for a
# bounded time, starting from the seed corpus and the kept regression inputs. A crash, a hang (10 s per input) or a failed check
# fails the run; the input that caused it is printed in hex so it can be kept
# under tests/fuzz/regressions/ (audio-regressions/) once fixed.
#
# usage: run-fuzzer.sh FUZZER SOURCE_DIR SECONDS [state|audio]
set -euo pipefail

fuzzer="$1"
source_dir="$2"
seconds="$3"
kind="${4:-state}"

if [ "$kind" = "audio" ]; then
    seeds=("$source_dir/audio-corpus" "$source_dir/audio-regressions")
    options=(-max_len=4096)
else
    seeds=("$source_dir/corpus" "$source_dir/regressions")
    options=(-dict="$source_dir/state.dict" -max_len=16384)
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts"

status=0
"$fuzzer" "$work/corpus" "${seeds[@]}" "${options[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -seed=1 -artifact_prefix="$work/artifacts/" -print_final_stats=1 >"$work/log" 2>&1 || status=$?

grep -E "^(#[0-9]+ +DONE|stat::)" "$work/log" || true
if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/artifacts")" ]; then
    # Filtered into a file first: `grep -m1` at the end of a pipe would stop
    # reading early and, under pipefail, fail the pipeline at random.
    grep -v "JUCE Assertion failure" "$work/log" >"$work/log.filtered" || true
    grep -B2 -A30 -m1 -E "ERROR|check failed|ALARM" "$work/log.filtered" || tail -n 40 "$work/log"
    for artifact in "$work"/artifacts/*; do
        [ -e "$artifact" ] || continue
        echo "failing input $(basename "$artifact") (base64; keep it with the regression inputs once fixed):"
        base64 -w 0 "$artifact"
        echo
    done
    echo "the $kind fuzzer failed (exit $status)"
    exit 1
fi
echo "fuzzed for $seconds s: $(ls "$work/corpus" | wc -l) new corpus entries, no failure"
