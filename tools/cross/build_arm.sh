#!/bin/sh
# Builds the headless-only game for 64-bit ARM into OUTDIR, with the flags a
# Debian arm64 package build gives the compiler (dpkg-buildflags) beside
# zorv's own, and says how to run it here under emulation:
#   sh tools/cross/build_arm.sh OUTDIR
# Needs g++-aarch64-linux-gnu, libc6-dev-arm64-cross and qemu-user.
set -e
if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: sh tools/cross/build_arm.sh OUTDIR" >&2
  exit 2
fi
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
for tool in aarch64-linux-gnu-g++ qemu-aarch64 dpkg-buildflags; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "build_arm.sh: $tool is missing; install it with:" >&2
    echo "  apt-get install g++-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user dpkg-dev" >&2
    exit 1
  }
done
cd "$source_dir"
# What debhelper hands CMake for an arm64 package (build type None: these
# flags alone, none of CMake's own).
flags() { DEB_HOST_ARCH=arm64 DEB_BUILD_OPTIONS= dpkg-buildflags --get "$1"; }
cxxflags="$(flags CPPFLAGS) $(flags CXXFLAGS)"
ldflags=$(flags LDFLAGS)
cmake -S "$source_dir" -B "$out" \
  -DCMAKE_TOOLCHAIN_FILE="$source_dir/tools/cross/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DZORV_HEADLESS_ONLY=ON -DZORV_BENCH=OFF -DZORV_WERROR=ON >/dev/null
cmake --build "$out" -j "${ZORV_JOBS:-$(nproc 2>/dev/null || echo 2)}" --target zorv
file "$out/zorv" | grep -q "ARM aarch64" || {
  echo "build_arm.sh: $out/zorv is not an aarch64 program" >&2
  exit 1
}
echo "built $out/zorv for aarch64 ($cxxflags); run it here with:"
echo "  qemu-aarch64 -L /usr/aarch64-linux-gnu $out/zorv --headless --data GAMEDIR ..."
