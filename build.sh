#!/bin/sh
# Sets up, builds and runs zorv on Debian 12.
#   sh build.sh play   builds the game and starts it with its own campaign
#   sh build.sh test   builds everything and runs every test
# Missing Debian packages are installed with apt-get when run as root;
# otherwise the one apt-get line that is needed is printed.
set -e
cd "$(dirname "$0")"
case "$1" in
  play | test) ;;
  *)
    echo "usage: sh build.sh play|test" >&2
    exit 2
    ;;
esac

PACKAGES="g++ cmake make pkg-config libsdl2-dev libsdl2-gfx-dev libgtest-dev \
libgmock-dev libbenchmark-dev nlohmann-json3-dev libpng-dev \
desktop-file-utils appstream"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing="$missing $p"
  fi
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" = 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    # Another apt-get (an update running in the background, say) may hold
    # the package lock for a while: wait for it instead of failing.
    lock="-o DPkg::Lock::Timeout=300"
    apt-get $lock update -qq
    apt-get $lock install -y -qq --no-install-recommends $missing
  else
    echo "zorv needs these Debian packages; install them with:"
    echo "  sudo apt-get install -y$missing"
    exit 1
  fi
fi

werror=OFF
[ -n "$CI" ] && werror=ON
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORV_WERROR=$werror >/dev/null

case "$1" in
  play)
    shift
    # Only the game and its files: the tests and benchmarks wait for `test`.
    cmake --build build -j "$jobs" --target zorv
    cmake --build build --target gamedir >/dev/null
    exec ./build/zorv --data game "$@"
    ;;
  test)
    cmake --build build -j "$jobs"
    cd build
    exec ctest -j "$jobs" --output-on-failure
    ;;
esac
