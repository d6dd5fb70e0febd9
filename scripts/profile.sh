#!/usr/bin/env bash
# Profiles engine benchmark cases with perf (software cpu-clock samples, so it
# works in virtual machines without hardware counters) and prints the top
# functions. usage: scripts/profile.sh [benchmark filter regex] [lines]
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$repo_root/scripts/install-deps.sh" linux-perf
configure_build -DQUORVANE_BUILD_TESTS=ON
ninja -C "$build_dir" -j "$jobs" quorvane-bench
filter="${1:-^BM_EveryStage_(Colour/colour:2|Character/character:3)/path:1}"
data="$(mktemp -d)/perf.data"
taskset -c "${QUORVANE_BENCH_CORE:-0}" perf record -q -e cpu-clock -o "$data" \
    "$build_dir/bench/quorvane-bench" --benchmark_filter="$filter" --benchmark_min_time=2 >/dev/null
perf report -i "$data" --stdio --no-children --sort symbol 2>/dev/null | grep -v '^#' | grep -v '^$' |
    sed -E 's/[[:space:]-]+$//' | head -n "${2:-12}"
rm -rf "$(dirname "$data")"
