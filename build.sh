#!/bin/sh
# Sets up, builds and runs zorv on Debian 12.
#   sh build.sh play   builds the game and starts it with its own campaign
#   sh build.sh test   builds everything and runs every test
# Missing Debian packages are installed with apt-get when run as root;
# otherwise the one apt-get line that is needed is printed.
set -e
cd "$(dirname "$0")"

PACKAGES="g++ cmake make pkg-config libsdl2-dev libsdl2-gfx-dev libgtest-dev \
libgmock-dev libbenchmark-dev nlohmann-json3-dev libpng-dev libsdl2-mixer-dev"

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
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORV_WERROR=$werror >/dev/null
cmake --build build -j "$jobs"

case "$1" in
  play)
    shift
    cmake --build build --target gamedir >/dev/null
    exec ./build/zorv --data game "$@"
    ;;
  test)
    cd build
    exec ctest -j "$jobs" --output-on-failure
    ;;
  *)
    echo "usage: sh build.sh play|test" >&2
    exit 2
    ;;
esac
