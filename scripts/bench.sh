#!/usr/bin/env bash
# Builds and runs the benchmarks pinned to one core: the lane math per call,
# then the engine cases next to the open-source peer (LSP's mid/side
# equaliser followed by its mid/side compressor, from Debian's
# lsp-plugins-lv2, timed on lilv), as one table of real-time factors at
# 48 kHz stereo in 512-sample blocks. Extra arguments go to Google Benchmark
# for the engine cases (default: the lanes path, as the plug-in runs).
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$repo_root/scripts/install-deps.sh" lsp-plugins-lv2
configure_build -DQUORVANE_BUILD_TESTS=ON
ninja -C "$build_dir" -j "$jobs" quorvane-bench quorvane-peer-bench
core="${QUORVANE_BENCH_CORE:-0}"
pinned() { taskset -c "$core" "$@"; }

echo "== Lane math, one four-lane call (impl: 0 own, 1 C library per lane, 2 glibc libmvec)"
pinned "$build_dir/bench/quorvane-bench" --benchmark_filter='^BM_(Tanh|Exp|Sin|PowerLaw)/' --benchmark_counters_tabular=true

# Four bands on mid and on side: high-pass 80 Hz, bells at 400 Hz and 2.5 kHz,
# high shelf 8 kHz; everything else (and the whole compressor) at its defaults.
lsp=http://lsp-plug.in/plugins/lv2
peer_chain=("$lsp/para_equalizer_x16_ms")
for side in m s; do
    peer_chain+=("ft${side}_0=2" "f${side}_0=80" "ft${side}_1=1" "f${side}_1=400"
                 "ft${side}_2=1" "f${side}_2=2500" "ft${side}_3=3" "f${side}_3=8000")
done
peer_chain+=(-- "$lsp/compressor_ms")
peer() { pinned "$build_dir/bench/quorvane-peer-bench" --seconds 20 --passes 3 "${peer_chain[@]}"; }

# The peer runs before and after the engine cases; the table uses the mean.
filter=(--benchmark_filter='^BM_(Defaults|EveryStage).*path:1')
case " $* " in *--benchmark_filter*) filter=() ;; esac
peer_before="$(peer)"
engine="$(pinned "$build_dir/bench/quorvane-bench" "${filter[@]}" --benchmark_format=csv "$@" 2>/dev/null)"
peer_after="$(peer)"

echo
echo "== Peer (LSP, lilv host): before and after the engine cases"
printf '%s\n%s\n' "$peer_before" "$peer_after"
pair="$(printf '%s\n%s\n' "$peer_before" "$peer_after" | awk -F= '/^chain /{ s += $2; n++ } END { printf "%.1f", s / n }')"

echo
echo "$(date -u +%Y-%m-%d), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), core $core"
echo
echo "| Case | Quorvane (x real time) | LSP EQ x16 M/S + Compressor M/S (x real time) | Ratio |"
echo "|---|---:|---:|---:|"
echo "$engine" | awk -F, -v pair="$pair" '
    /^name,/ { for (i = 1; i <= NF; i++) if ($i ~ /xRealtime/) column = i; next }
    column && $column != "" { gsub(/"/, "", $1); printf "| %s | %.0f | %.0f | %.2f |\n", $1, $column, pair, $column / pair }'
