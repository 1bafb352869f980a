#!/bin/sh
# Sets up, builds and runs zorv on Debian 12.
#   sh build.sh play   builds the game and starts it with its own campaign
#   sh build.sh test   builds everything and runs every test, then the same
#                      tests again under AddressSanitizer and
#                      UndefinedBehaviorSanitizer, and each fuzz target 30 s
#   sh build.sh fuzz [SECONDS]   builds the fuzz targets and runs each for
#                      SECONDS (default 300), as many at once as there are
#                      cores
# Missing Debian packages are installed with apt-get when run as root;
# otherwise the one apt-get line that is needed is printed.
set -e
cd "$(dirname "$0")"

PACKAGES="g++ cmake make pkg-config libsdl2-dev libsdl2-gfx-dev libgtest-dev \
libgmock-dev libbenchmark-dev nlohmann-json3-dev libpng-dev \
clang libclang-rt-14-dev llvm-14"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing="$missing $p"
  fi
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" = 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends $missing
  else
    echo "zorv needs these Debian packages; install them with:"
    echo "  sudo apt-get install -y$missing"
    exit 1
  fi
fi

werror=OFF
[ -n "$CI" ] && werror=ON
jobs=$(nproc 2>/dev/null || echo 2)

build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORV_WERROR=$werror >/dev/null
  cmake --build build -j "$jobs"
}

# The sanitizer build: clang, every program and test under AddressSanitizer
# and UndefinedBehaviorSanitizer, and the fuzz targets. Any finding (a bad
# read or write, undefined behaviour, a leak) ends the program with status
# 99, so that no test that expects a failure of its own can pass on it.
sanitize_build() {
  CC=clang CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZORV_WERROR=$werror -DZORV_FUZZ=ON -DZORV_BENCH=OFF \
    -DZORV_FUZZ_SECONDS="$1" >/dev/null
  cmake --build build-sanitize -j "$jobs"
  export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:exitcode=99:detect_stack_use_after_return=1:check_initialization_order=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=99
  export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14
}

case "$1" in
  play)
    shift
    build
    cmake --build build --target gamedir >/dev/null
    exec ./build/zorv --data game "$@"
    ;;
  test)
    build
    (cd build && ctest -j "$jobs" --output-on-failure)
    sanitize_build 30
    cd build-sanitize
    exec ctest -j "$jobs" --output-on-failure
    ;;
  fuzz)
    sanitize_build "${2:-300}"
    cd build-sanitize
    exec ctest -j "$jobs" -L fuzz --output-on-failure
    ;;
  *)
    echo "usage: sh build.sh play|test|fuzz [SECONDS]" >&2
    exit 2
    ;;
esac
