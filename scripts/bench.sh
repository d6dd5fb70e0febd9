#!/usr/bin/env bash
# Builds and runs the engine benchmarks; extra arguments go to Google Benchmark.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$repo_root/scripts/install-deps.sh"
configure_build -DQUORVANE_BUILD_TESTS=ON
ninja -C "$build_dir" -j "$jobs" quorvane-bench
taskset -c 0 "$build_dir/bench/quorvane-bench" --benchmark_counters_tabular=true "$@"
