#!/usr/bin/env bash
# Builds everything and runs the whole test suite. Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/common.sh"

# The cross compiler and emulator check the 64-bit ARM kernels (ctest neon-kernels).
"$repo_root/scripts/install-deps.sh" g++-aarch64-linux-gnu qemu-user
configure_build -DQUORVANE_BUILD_TESTS=ON
ninja -C "$build_dir" -j "$jobs"
cd "$build_dir"
ctest --output-on-failure --timeout 1200 "$@"

# The sanitizer, fuzzing and thread-safety checks, in their own build directories.
if [ "${QUORVANE_SKIP_SANITIZERS:-0}" != "1" ]; then
    "$repo_root/scripts/test-sanitizers.sh"
fi
