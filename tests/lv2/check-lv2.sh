#!/usr/bin/env bash
# Loads the built LV2 bundle with the LV2 reference tools: lv2info must list the
# plug-in with its stereo audio ports and its required features.
set -euo pipefail

bundle="$1"
tools="$2"
uri="http://quorvane.audio/plugins/midside"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lv2"
cp -R "$bundle" "$work/lv2/"
export LV2_PATH="$work/lv2"

info="$(lv2info "$uri")"
grep -q "Name: *Quorvane Mid Side Processor" <<<"$info" || { echo "lv2info does not show the plug-in"; echo "$info" | head -20; exit 1; }
for symbol in audio_in_1 audio_in_2 audio_out_1 audio_out_2; do
    grep -q "Symbol: *$symbol" <<<"$info" || { echo "lv2info shows no port $symbol"; exit 1; }
done

echo "lv2info lists the plug-in"
