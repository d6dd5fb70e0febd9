#!/usr/bin/env bash
# The wide kernels on 64-bit ARM (NEON, the macOS target's vectors): builds the
# kernel fingerprints for arm64 with Debian's cross compiler, runs them under
# qemu and compares them with this machine's (every width of which already
# agrees). usage: check-neon.sh NATIVE_FINGERPRINTS_PROGRAM
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../../../Source" && pwd)"
native="$1"
compiler=aarch64-linux-gnu-g++
emulator=qemu-aarch64
for tool in "$compiler" "$emulator"; do
    if ! command -v "$tool" >/dev/null; then
        echo "no $tool (scripts/test.sh installs it)"
        exit 77
    fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Only xsimd from the system headers: the rest of /usr/include is this machine's.
mkdir -p "$work/include"
ln -s /usr/include/xsimd "$work/include/xsimd"
"$compiler" -std=c++17 -O2 -ffp-contract=off -static -isystem "$work/include" -I "$source_dir" \
    "$here/KernelFingerprints.cpp" "$source_dir/dsp/wide/Kernels.cpp" "$source_dir/dsp/wide/KernelsNeon.cpp" \
    -o "$work/fingerprints-arm64"

"$native" > "$work/native.txt"
"$emulator" "$work/fingerprints-arm64" > "$work/arm64.txt"
if ! diff -u "$work/native.txt" "$work/arm64.txt"; then
    echo "NEON kernels give other bits than this machine's"
    exit 1
fi
echo "NEON kernels give the same bits as this machine's: $(wc -l < "$work/native.txt") kernels and settings"
