#!/usr/bin/env bash
# Loads the built LV2 bundle with the LV2 reference tools: lv2info must list the
# plug-in with its stereo audio ports and its required features. Then our lilv
# host renders a file through the bundle, at several block sizes, and the result
# must match the offline renderer's output for the same input and settings.
#
# usage: check-lv2.sh BUNDLE TOOLS_DIR [LV2_HOST]
set -euo pipefail

bundle="$1"
tools="$2"
host="${3:-}"
uri="http://quorvane.audio/plugins/midside"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lv2"
cp -R "$bundle" "$work/lv2/"
export LV2_PATH="$work/lv2"

info="$(lv2info "$uri")"
grep -q "Name: *Quorvane Mid Side Processor" <<<"$info" || { echo "lv2info does not show the plug-in"; printf '%s\n' "$info" | sed -n 1,20p; exit 1; }
for symbol in audio_in_1 audio_in_2 audio_out_1 audio_out_2; do
    grep -q "Symbol: *$symbol" <<<"$info" || { echo "lv2info shows no port $symbol"; exit 1; }
done
# The maintainer as hosts show it: a name, and no e-mail made of the bundle's own file.
grep -q "Author: *Quorvane$" <<<"$info" || { echo "lv2info shows no author Quorvane"; exit 1; }
if grep -q "Author Email: *file:" <<<"$info"; then echo "lv2info shows a file as the author's e-mail"; exit 1; fi
echo "lv2info lists the plug-in"

# The bundle's presets are exactly the factory presets, each with its name.
listed="$(sed -n '/^\tPresets:/,/^\t[A-Z]/p' <<<"$info" | sed -e '1s/^\tPresets: *//' -e '/^\t[A-Z]/d' -e 's/^[[:space:]]*//' -e '/^$/d' | sort)"
expected="$("$tools/quorvane-render" --list-presets | cut -f1 | sort)"
[ "$listed" = "$expected" ] || { echo "lv2info lists the presets"; echo "$listed"; echo "instead of"; echo "$expected"; exit 1; }
grep -q 'rdfs:label ""' "$work/lv2/$(basename "$bundle")"/*.ttl && { echo "the bundle holds a preset without a name"; exit 1; }
echo "lv2info lists the $(wc -l <<<"$expected") factory presets"

[ -n "$host" ] || exit 0

(cd "$work" && "$tools/quorvane-demo-signal" input.wav >/dev/null)
settings=(--set midFilterGain2=9 --set midFilterFreq2=900 --set leftDistColor=2 --set leftDistGain=12
          --set rightCompressType=3 --set rightCompressGain=10 --set width=60 --set midPan=-30 --set output=-3 --set leftFilterQ3=0.1)
"$tools/quorvane-render" "$work/input.wav" "$work/reference-defaults.wav" >/dev/null
"$tools/quorvane-render" "$work/input.wav" "$work/reference.wav" "${settings[@]}" >/dev/null

"$host" "$uri" "$work/input.wav" "$work/lv2-defaults.wav"
"$tools/quorvane-wav-compare" "$work/reference-defaults.wav" "$work/lv2-defaults.wav" 1e-5 ||
    { echo "the LV2 bundle with default settings differs from quorvane-render"; exit 1; }

for block in 512 64 1000 1; do
    "$host" "$uri" "$work/input.wav" "$work/lv2-$block.wav" --block "$block" "${settings[@]}"
    "$tools/quorvane-wav-compare" "$work/reference.wav" "$work/lv2-$block.wav" 1e-5 ||
        { echo "the LV2 bundle rendered with blocks of $block differs from quorvane-render"; exit 1; }
done
# The settings must have reached the plug-in: with them the sound differs.
if "$tools/quorvane-wav-compare" "$work/lv2-defaults.wav" "$work/lv2-512.wav" 1e-3 >/dev/null 2>&1; then
    echo "the settings sent by the LV2 host changed nothing"
    exit 1
fi
echo "the lilv host renders through the bundle as quorvane-render does"

# Each preset, restored by the lilv host from the bundle, sounds as the renderer's.
while IFS=$'\t' read -r name _; do
    "$tools/quorvane-render" "$work/input.wav" "$work/preset-reference.wav" --preset "$name" >/dev/null
    "$host" "$uri" "$work/input.wav" "$work/preset-lv2.wav" --preset "$name"
    "$tools/quorvane-wav-compare" "$work/preset-reference.wav" "$work/preset-lv2.wav" 1e-5 >/dev/null ||
        { echo "the LV2 preset '$name' does not sound as quorvane-render --preset '$name'"; exit 1; }
done < <("$tools/quorvane-render" --list-presets)
echo "every LV2 preset restored by the lilv host sounds as quorvane-render --preset"
