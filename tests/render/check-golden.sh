#!/usr/bin/env bash
# Renders every case of golden-cases.txt through quorvane-render at each block
# size and compares the hash of the samples with golden-hashes.txt, bit for bit.
# With --write it records the hashes instead (only when the sound is meant to
# change, from a build whose output is trusted).
#   check-golden.sh RENDER DEMO_SIGNAL WAV_SAMPLES [--write]
set -uo pipefail

render="$1"
demo_signal="$2"
wav_samples="$3"
mode="${4:-check}"
here="$(cd "$(dirname "$0")" && pwd)"
cases="$here/golden-cases.txt"
hashes="$here/golden-hashes.txt"
block_sizes=(1 64 512 1000)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$demo_signal" "$work/stereo.wav" && "$demo_signal" --mono "$work/mono.wav" \
    || { echo "cannot make the input signals"; exit 1; }

failures=0
checked=0
recorded=()
while read -r name input settings; do
    case "$name" in ''|'#'*) continue ;; esac
    for block in "${block_sizes[@]}"; do
        # shellcheck disable=SC2086 # the settings are words of options
        if ! "$render" "$work/$input.wav" "$work/out.wav" --block "$block" $settings; then
            echo "FAIL: $name at block size $block: the render failed"
            failures=$((failures + 1))
            continue
        fi
        actual="$("$wav_samples" "$work/out.wav" | sha256sum | cut -d' ' -f1)"
        if [ "$mode" = "--write" ]; then
            recorded+=("$name $block $actual")
            continue
        fi
        expected="$(awk -v n="$name" -v b="$block" '$1 == n && $2 == b { print $3 }' "$hashes")"
        if [ -z "$expected" ]; then
            echo "FAIL: $name at block size $block: no expected hash in golden-hashes.txt"
            failures=$((failures + 1))
        elif [ "$actual" != "$expected" ]; then
            echo "FAIL: $name at block size $block: samples differ from the golden render"
            failures=$((failures + 1))
        fi
        checked=$((checked + 1))
    done
done < "$cases"

if [ "$mode" = "--write" ]; then
    [ $failures -eq 0 ] || exit 1
    {
        echo "# case block sha256-of-samples (written by check-golden.sh --write)"
        printf '%s\n' "${recorded[@]}"
    } > "$hashes"
    echo "recorded ${#recorded[@]} golden hashes"
    exit 0
fi

[ $checked -gt 0 ] || { echo "FAIL: no golden cases found"; exit 1; }
[ $failures -eq 0 ] && echo "all $checked golden renders identical"
exit $failures
