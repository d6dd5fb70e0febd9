#!/usr/bin/env bash
# Pictures of the plug-in where the README describes it, taken on a virtual
# display with a JACK server of its own (dummy driver), the way a user on Linux
# sees them:
#   standalone-audio-settings.png  the Standalone's audio settings, device types open
#   jalv-presets.png               the LV2 bundle in jalv.gtk3, started with a preset,
#                                  its Presets menu open
# Needs the built Standalone and LV2 bundle (scripts/build-and-install.sh).
#
# usage: host-screenshots.sh OUT_DIR
set -euo pipefail
source "$(dirname "$0")/common.sh"

out_dir="$(realpath -m "$1")"
artefacts="$build_dir/Quorvane_artefacts/Release"
app="$artefacts/Standalone/Quorvane"
uri="http://quorvane.audio/plugins/midside"
[ -x "$app" ] && [ -d "$artefacts/LV2/Quorvane.lv2" ] ||
    { echo "error: build the Standalone and the LV2 bundle first" >&2; exit 1; }
"$repo_root/scripts/install-deps.sh" jackd2 jalv xdotool imagemagick
mkdir -p "$out_dir"

work="$(mktemp -d)"
pids=()
stop_all() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    pids=()
}
trap 'stop_all; rm -rf "$work"' EXIT

# Display, JACK server, settings and plug-in folder of their own: nothing of
# the user's is read or changed.
display=":$((100 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x900x24 >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display" HOME="$work/home" JACK_DEFAULT_SERVER="quorvane-shot-$$" JACK_NO_AUDIO_RESERVATION=1
export LV2_PATH="$work/lv2"
mkdir -p "$HOME/.config" "$LV2_PATH"
cp -R "$artefacts/LV2/Quorvane.lv2" "$LV2_PATH/"
sleep 1
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jack.log" 2>&1 &
jack_pid=$!
trap 'stop_all; kill "$jack_pid" "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 2

window_geometry() { # window name -> x y width height
    local id=""
    for _ in $(seq 50); do
        id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)" && [ -n "$id" ] && break
        sleep 0.2
    done
    [ -n "$id" ] || { echo "error: no window \"$1\"" >&2; cat "$work"/*.log >&2; exit 1; }
    eval "$(xdotool getwindowgeometry --shell "$id")"
    echo "$X $Y $WIDTH $HEIGHT"
}

click() { xdotool mousemove "$1" "$2" click 1; sleep 1; }

# The Standalone: "Options", "Audio Settings...", then the device types.
"$app" >"$work/standalone.log" 2>&1 & pids+=($!)
read -r wx wy ww wh < <(window_geometry "Quorvane Mid Side Processor")
sleep 1
click $((wx + 38)) $((wy + 14))
click $((wx + 81)) $((wy + 37))
read -r dx dy _ _ < <(window_geometry "Audio Settings")
sleep 1
click $((dx + 326)) $((dy + 74))
import -window root -crop "${ww}x${wh}+${wx}+${wy}" +repage "$out_dir/standalone-audio-settings.png"
stop_all

# jalv.gtk3 with the "Telephone" preset, then its Presets menu.
jalv.gtk3 --preset "$uri/presets/telephone" "$uri" >"$work/jalv.log" 2>&1 & pids+=($!)
read -r jx jy jw _ < <(window_geometry "Quorvane Mid Side Processor")
sleep 2
click $((jx + 70)) $((jy + 12))
import -window root -crop "${jw}x560+${jx}+${jy}" +repage "$out_dir/jalv-presets.png"
stop_all
echo "wrote $out_dir/standalone-audio-settings.png and $out_dir/jalv-presets.png"
