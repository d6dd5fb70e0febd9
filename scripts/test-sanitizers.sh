#!/usr/bin/env bash
# Builds and runs the checks that need instrumented code, each build directory
# compiling the framework once with its sanitizers (clang from Debian):
#   build-asan: AddressSanitizer + UndefinedBehaviorSanitizer, framework debug
#               checks and leak detector on: the unit and DSP suites, the state and
#               audio file replays, bounded libFuzzer runs on state restoring and on
#               reading audio files, and the editor stress.
#   build-tsan: ThreadSanitizer: the concurrency stress test.
# Exits non-zero on any failure. Called by scripts/test.sh.
set -euo pipefail
source "$(dirname "$0")/common.sh"

asan_dir="${QUORVANE_ASAN_BUILD_DIR:-$repo_root/build-asan}"
tsan_dir="${QUORVANE_TSAN_BUILD_DIR:-$repo_root/build-tsan}"
fuzz_seconds="${QUORVANE_FUZZ_SECONDS:-60}"
audio_fuzz_seconds="${QUORVANE_AUDIO_FUZZ_SECONDS:-60}"
stress_seconds="${QUORVANE_TSAN_STRESS_SECONDS:-30}"

export CC=clang CXX=clang++

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake -S "$repo_root" -B "$asan_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DQUORVANE_SANITIZE=address,undefined -DQUORVANE_FUZZ=ON \
    -DQUORVANE_FUZZ_SECONDS="$fuzz_seconds" -DQUORVANE_AUDIO_FUZZ_SECONDS="$audio_fuzz_seconds" >/dev/null
ninja -C "$asan_dir" -j "$jobs" quorvane-tests quorvane-dsp-tests quorvane-state-replay quorvane-state-fuzzer \
    quorvane-audio-file-replay quorvane-audio-file-fuzzer quorvane-editor-stress
(
    cd "$asan_dir"
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    ctest --output-on-failure --timeout 1200 -L sanitizers
)

echo "== ThreadSanitizer build"
cmake -S "$repo_root" -B "$tsan_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DQUORVANE_SANITIZE=thread -DQUORVANE_STRESS_SECONDS="$stress_seconds" >/dev/null
ninja -C "$tsan_dir" -j "$jobs" quorvane-stress
(
    cd "$tsan_dir"
    ctest --output-on-failure --timeout 1200 -L tsan
)
