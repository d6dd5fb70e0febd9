#!/usr/bin/env bash
# Builds the plug-in, installs the VST3 and LV2 bundles (the LV2 bundle holds its
# factory presets) and the VST3 factory presets into the user's plug-in folders,
# and renders a generated demo file through the offline renderer.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$repo_root/scripts/install-deps.sh"
configure_build
ninja -C "$build_dir" -j "$jobs" Quorvane_VST3 Quorvane_LV2 Quorvane_Standalone quorvane-vst3-presets \
    quorvane-render quorvane-demo-signal

artefacts="$build_dir/Quorvane_artefacts/Release"
vst3_dir="$HOME/.vst3"
lv2_dir="$HOME/.lv2"
mkdir -p "$vst3_dir" "$lv2_dir"
rm -rf "$vst3_dir/Quorvane.vst3" "$lv2_dir/Quorvane.lv2"
cp -R "$artefacts/VST3/Quorvane.vst3" "$vst3_dir/"
cp -R "$artefacts/LV2/Quorvane.lv2" "$lv2_dir/"

# VST3 presets live in ~/.vst3/presets/<vendor>/<plug-in name>/; the build lays
# them out the same way, so each plug-in's folder is replaced as a whole.
vst3_presets="$vst3_dir/presets"
for folder in "$build_dir"/presets/vst3/*/*/; do
    relative="${folder#"$build_dir/presets/vst3/"}"
    rm -rf "$vst3_presets/$relative"
    mkdir -p "$vst3_presets/$relative"
    cp -R "$folder". "$vst3_presets/$relative"
    installed_presets="$vst3_presets/${relative%/}"
done

if command -v lv2info >/dev/null 2>&1; then
    # The whole output is captured before it is searched: with a pipe into
    # `grep -q`, grep may exit before lv2info has written everything, and under
    # pipefail the killed writer would fail the check for a bundle that loads.
    info="$(LV2_PATH="$lv2_dir" lv2info "http://quorvane.audio/plugins/midside" 2>&1)" \
        || { echo "error: lv2info cannot load the installed LV2 bundle" >&2; exit 1; }
    grep -q "Quorvane Mid Side Processor" <<<"$info" \
        || { echo "error: the installed LV2 bundle does not load in lv2info" >&2; exit 1; }
fi

out_dir="$repo_root/out"
mkdir -p "$out_dir"
"$build_dir/tools/quorvane-demo-signal" "$out_dir/demo-input.wav"
"$build_dir/tools/quorvane-render" "$out_dir/demo-input.wav" "$out_dir/demo-output.wav" \
    --set midFilterFreq2=900 --set midFilterGain2=4 --set width=35 --save-state "$out_dir/demo.state"

cat <<INFO
Quorvane built and installed.
  VST3 bundle:     $vst3_dir/Quorvane.vst3
  VST3 presets:    $installed_presets
  LV2 bundle:      $lv2_dir/Quorvane.lv2  (URI http://quorvane.audio/plugins/midside, with its presets)
  Standalone app:  $artefacts/Standalone/Quorvane
  Renderer:        $build_dir/tools/quorvane-render
  Demo input:      $out_dir/demo-input.wav
  Demo output:     $out_dir/demo-output.wav
  Demo state:      $out_dir/demo.state
INFO
