#!/usr/bin/env bash
# Builds and runs the benchmarks pinned to one core: the lane math per call,
# then the built LV2 plug-in and the open-source peer (LSP's mid/side
# equaliser followed by its mid/side compressor, from Debian's
# lsp-plugins-lv2) in the same small lilv host (bench/PeerChainBench.cpp), as
# one table of real-time factors at 48 kHz stereo with every goal row. The
# oversampled rows load a saved state (the factor and mode live there), as a
# host does when it opens a project.
#
# QUORVANE_BENCH_CORE picks the core (default 0). QUORVANE_BENCH_COMPARE names
# a folder holding another Quorvane.lv2 (an earlier build), timed in the same
# run and shown in its own column.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$repo_root/scripts/install-deps.sh" lsp-plugins-lv2
configure_build -DQUORVANE_BUILD_TESTS=ON
ninja -C "$build_dir" -j "$jobs" quorvane-bench quorvane-peer-bench Quorvane_LV2 quorvane-render quorvane-demo-signal
core="${QUORVANE_BENCH_CORE:-0}"
seconds="${QUORVANE_BENCH_SECONDS:-20}"
pinned() { taskset -c "$core" "$@"; }
system_lv2="/usr/lib/x86_64-linux-gnu/lv2:/usr/lib/lv2"
ours_dir="$build_dir/Quorvane_artefacts/Release/LV2"
compare_dir="${QUORVANE_BENCH_COMPARE:-}"

echo "== Lane math, one four-lane call (impl: 0 own, 1 C library per lane, 2 glibc libmvec)"
pinned "$build_dir/bench/quorvane-bench" --benchmark_filter='^BM_(Tanh|Exp|Sin|PowerLaw)/' --benchmark_counters_tabular=true

# The peer: four bands on mid and on side (high-pass 80 Hz, bells at 400 Hz
# and 2.5 kHz, high shelf 8 kHz), everything else and the compressor at its
# defaults.
lsp=http://lsp-plug.in/plugins/lv2
peer_chain=("$lsp/para_equalizer_x16_ms")
for side in m s; do
    peer_chain+=("ft${side}_0=2" "f${side}_0=80" "ft${side}_1=1" "f${side}_1=400"
                 "ft${side}_2=1" "f${side}_2=2500" "ft${side}_3=3" "f${side}_3=8000")
done
peer_chain+=(-- "$lsp/compressor_ms")

# Every stage busy: all twelve bands with both shelves, drive and compressor
# gain +6 dB, width 50; the colour and character as given.
quorvane=http://quorvane.audio/plugins/midside
every_stage() {
    local colour="$1" character="$2" column
    echo "$quorvane"
    for column in mid left right; do
        echo "${column}FilterFreq1=80" "${column}FilterFreq2=700" "${column}FilterFreq3=3000" "${column}FilterFreq4=9000"
        echo "${column}FilterGain1=3" "${column}FilterGain2=3" "${column}FilterGain3=3" "${column}FilterGain4=3"
        echo "${column}FilterShelf1=1" "${column}FilterShelf4=1" "${column}DistColor=$colour" "${column}CompressType=$character"
        echo "${column}DistGain=6" "${column}CompressGain=6"
    done
    echo "width=50"
}
# Seven parameters moving before every block: a frequency, a gain and the
# character of the columns.
automation=(midFilterFreq2=200~4200 leftFilterFreq3=200~4200 rightFilterFreq1=200~4200
            midFilterGain3=0~6 leftDistGain=0~6 rightCompressGain=0~6 midCompressType=0~4.99)

# x real time of the first plug-in's chain line (the whole chain).
timed() {
    local dir="$1" block="$2"; shift 2
    LV2_PATH="$dir:$system_lv2" pinned "$build_dir/bench/quorvane-peer-bench" --seconds "$seconds" --passes 3 --block "$block" "$@" \
        | awk -F= '/^chain /{ printf "%.0f", $2 }'
}

# One saved state per oversampling factor and mode, written by the renderer.
states="$(mktemp -d)"
trap 'rm -rf "$states"' EXIT
"$build_dir/tools/quorvane-demo-signal" "$states/signal.wav"
for mode in iir linear; do
    for factor in 2 4 8; do
        "$build_dir/tools/quorvane-render" "$states/signal.wav" "$states/out.wav" --oversample "$factor" \
            --oversample-mode "$mode" --save-state "$states/$mode-$factor" >/dev/null
    done
done

declare -A ours before
cases=()
run_case() {
    local name="$1" block="$2"; shift 2
    cases+=("$name")
    ours["$name"]="$(timed "$ours_dir" "$block" "$@")"
    if [ -n "$compare_dir" ]; then before["$name"]="$(timed "$compare_dir" "$block" "$@")"; fi
}

# Not counted: the first seconds of a run are slower on some machines (clocks
# ramping up, caches cold), which would tilt the first rows.
timed "$ours_dir" 512 "${peer_chain[@]}" >/dev/null
peer512_a="$(timed "$ours_dir" 512 "${peer_chain[@]}")"
run_case "Every stage, \"Hard\", 512" 512 $(every_stage 0 3)
# Each colour with the first character, each other character with the first colour.
colour_names=(Warm Tube Tape Amp Destroy)
character_names=(Soft Smooth Punch Hard Limit)
for colour in 0 1 2 3 4; do
    run_case "Colour \"${colour_names[$colour]}\" (with \"Soft\"), 512" 512 $(every_stage "$colour" 0)
done
for character in 1 2 3 4; do
    run_case "Character \"${character_names[$character]}\" (with \"Warm\"), 512" 512 $(every_stage 0 "$character")
done
run_case "Every stage, \"Hard\", 32" 32 $(every_stage 0 3)
run_case "Every stage, \"Punch\", static, 64" 64 $(every_stage 0 2)
run_case "Every stage, \"Punch\", 7 automated, 64" 64 $(every_stage 0 2) "${automation[@]}"
# The host's side of automation alone: four parameters only the editor reads
# (the band selectors and the link), so the engine does nothing with them.
run_case "Every stage, \"Punch\", 4 editor-only automated, 64" 64 $(every_stage 0 2) \
    midFilter=0~3 leftFilter=0~3 rightFilter=0~3 sync=0~1
declare -A mode_names=([iir]="IIR" [linear]="linear phase")
for mode in iir linear; do
    for factor in 2 4 8; do
        run_case "Every stage, \"Hard\", ${mode_names[$mode]} ${factor}x, 512" 512 \
            "$quorvane" --state "$states/$mode-$factor" $(every_stage 0 3 | tail -n +2)
    done
done
peer512_b="$(timed "$ours_dir" 512 "${peer_chain[@]}")"
peer64="$(timed "$ours_dir" 64 "${peer_chain[@]}")"
peer32="$(timed "$ours_dir" 32 "${peer_chain[@]}")"
pair=$(( (peer512_a + peer512_b) / 2 ))

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }
percent() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.0f %%", 100 * a / b; else printf "-" }'; }

echo
echo "$(date -u +%Y-%m-%d), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), core $core," \
     "vector width $("$build_dir/bench/quorvane-bench" --print-vector-width 2>/dev/null || echo unknown)"
echo "Peer (LSP EQ x16 M/S + Compressor M/S), 512-sample blocks: $peer512_a and $peer512_b before and after ours; 64: $peer64; 32: $peer32"
echo
if [ -n "$compare_dir" ]; then
    echo "| Case | Quorvane (x real time) | Earlier build ($compare_dir) | Peer | Ratio to peer | Earlier ratio |"
    echo "|---|---:|---:|---:|---:|---:|"
else
    echo "| Case | Quorvane (x real time) | Peer | Ratio to peer |"
    echo "|---|---:|---:|---:|"
fi
for name in "${cases[@]}"; do
    peer="$pair"
    case "$name" in *", 64") peer="$peer64" ;; *", 32") peer="$peer32" ;; esac
    if [ -n "$compare_dir" ]; then
        echo "| $name | ${ours[$name]} | ${before[$name]} | $peer | $(ratio "${ours[$name]}" "$peer") | $(ratio "${before[$name]}" "$peer") |"
    else
        echo "| $name | ${ours[$name]} | $peer | $(ratio "${ours[$name]}" "$peer") |"
    fi
done

echo
echo "Goal rows:"
hard="Every stage, \"Hard\", 512"
goal() { printf '%-58s %s\n' "$1" "$2"; }
goal "every stage \"Hard\" / peer (goal >= 1.3)" "$(ratio "${ours[$hard]}" "$pair")"
goal "\"Tape\" (goal >= 350x)" "${ours["Colour \"Tape\" (with \"Soft\"), 512"]}x"
lowest=$(for name in "${cases[@]}"; do case "$name" in Colour*|Character*) echo "${ours[$name]}" ;; esac; done | sort -n | head -1)
goal "slowest colour or character (goal >= 300x)" "${lowest}x"
goal "7 automated / static, 64-sample blocks (goal >= 80 %)" \
     "$(percent "${ours["Every stage, \"Punch\", 7 automated, 64"]}" "${ours["Every stage, \"Punch\", static, 64"]}")"
# What seven messages cost the host and the framework's LV2 wrapper before the
# engine sees them, from the editor-only row: the most the automated row can
# reach however little the engine does.
static64="${ours["Every stage, \"Punch\", static, 64"]}"
floor=$(awk -v s="$static64" -v e="${ours["Every stage, \"Punch\", 4 editor-only automated, 64"]}" \
    'BEGIN { if (s > 0 && e > 0) { per = (1 / e - 1 / s) / 4; printf "%.0f %%", 100 / (1 + 7 * per * s) } else printf "-" }')
goal "  of which the host path allows at most (7 messages)" "$floor"
goal "32-sample / 512-sample blocks (goal >= 90 %)" "$(percent "${ours["Every stage, \"Hard\", 32"]}" "${ours[$hard]}")"
for row in "IIR 2x:180" "IIR 4x:120" "IIR 8x:60" "linear phase 4x:60"; do
    goal "every stage \"Hard\", ${row%:*} (goal >= ${row#*:}x)" "${ours["Every stage, \"Hard\", ${row%:*}, 512"]}x"
done
if [ -n "$compare_dir" ]; then
    echo "Earlier build: \"Hard\" / peer $(ratio "${before[$hard]}" "$pair"), \"Tape\" ${before["Colour \"Tape\" (with \"Soft\"), 512"]}x," \
         "automated $(percent "${before["Every stage, \"Punch\", 7 automated, 64"]}" "${before["Every stage, \"Punch\", static, 64"]}")," \
         "32/512 $(percent "${before["Every stage, \"Hard\", 32"]}" "${before[$hard]}")"
fi
