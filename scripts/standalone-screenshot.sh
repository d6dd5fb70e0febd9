#!/usr/bin/env bash
# Takes a picture of the Standalone's audio settings with the list of device
# types open, on a virtual display with a JACK server running (dummy driver),
# the way a user on Linux sees it. Needs a built Standalone.
#
# usage: standalone-screenshot.sh OUT.png
set -euo pipefail
source "$(dirname "$0")/common.sh"

out="$(realpath -m "$1")"
app="$build_dir/Quorvane_artefacts/Release/Standalone/Quorvane"
[ -x "$app" ] || { echo "error: build the Standalone first ($app)" >&2; exit 1; }
"$repo_root/scripts/install-deps.sh" jackd2 xdotool imagemagick

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# A display, a JACK server and settings of their own, so that nothing of the
# user's is read or changed.
display=":$((100 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x900x24 >"$work/xvfb.log" 2>&1 & pids+=($!)
export DISPLAY="$display" HOME="$work/home" JACK_DEFAULT_SERVER="quorvane-shot-$$" JACK_NO_AUDIO_RESERVATION=1
mkdir -p "$HOME/.config"
sleep 1
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jack.log" 2>&1 & pids+=($!)
sleep 2
"$app" >"$work/app.log" 2>&1 & pids+=($!)

window_geometry() { # name -> x y width height
    local id
    for _ in $(seq 50); do
        id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)" && [ -n "$id" ] && break
        sleep 0.2
    done
    [ -n "${id:-}" ] || { echo "error: no window \"$1\"" >&2; import -window root "$out.failed.png"; cat "$work/app.log" >&2; exit 1; }
    eval "$(xdotool getwindowgeometry --shell "$id")"
    echo "$X $Y $WIDTH $HEIGHT"
}

read -r wx wy ww wh < <(window_geometry "Quorvane Mid Side Processor")
echo "window at $wx,$wy (${ww}x$wh)"
sleep 1
xdotool mousemove $((wx + 38)) $((wy + 14)) click 1       # "Options"
sleep 1
xdotool mousemove $((wx + 81)) $((wy + 37)) click 1       # "Audio Settings..."
read -r dx dy _ _ < <(window_geometry "Audio Settings")
sleep 1
xdotool mousemove $((dx + 326)) $((dy + 74)) click 1      # the device types
sleep 1
import -window root -crop "${ww}x${wh}+${wx}+${wy}" +repage "$out"
echo "wrote $out"
