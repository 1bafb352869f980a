#!/bin/sh
# Sets up, builds and runs zorv on Debian 12.
#   sh build.sh play   builds the game and starts it with its own campaign
#   sh build.sh test   builds everything and runs every test, then the
#                      headless-only build's tests (no SDL), the same tests
#                      again under AddressSanitizer and
#                      UndefinedBehaviorSanitizer, and each fuzz target 30 s;
#                      then the cross-build check (tools/cross/check.sh)
#                      and the browser tests
#   sh build.sh fuzz [SECONDS]   builds the fuzz targets and runs each for
#                      SECONDS (default 300), as many at once as there are
#                      cores
#   sh build.sh web    builds the browser version and serves it on 127.0.0.1
#   sh build.sh check  checks the formatting and runs clang-tidy (.clang-tidy)
# Missing Debian packages are installed with apt-get when run as root;
# otherwise the one apt-get line that is needed is printed.
set -e
cd "$(dirname "$0")"
case "$1" in
  play | test | web | check | fuzz) ;;
  *)
    echo "usage: sh build.sh play|test|web|check|fuzz [SECONDS]" >&2
    exit 2
    ;;
esac

PACKAGES="g++ cmake make pkg-config libsdl2-dev libsdl2-gfx-dev libgtest-dev \
libgmock-dev libbenchmark-dev nlohmann-json3-dev libpng-dev \
libinih-dev libsdl2-mixer-dev libenet-dev desktop-file-utils appstream dpkg-dev file"
# The browser version, and its tests in headless Chromium (Node.js 20 or
# later; one that is there already is kept).
WEB_PACKAGES="emscripten chromium"
command -v npm >/dev/null 2>&1 || WEB_PACKAGES="$WEB_PACKAGES nodejs npm"
# The sanitizer build and the fuzz targets (clang with its runtimes, and the
# symbolizer that turns a finding's addresses into lines).
SANITIZE_PACKAGES="clang libclang-rt-14-dev llvm-14"
# The headless game built for aarch64 and run under emulation
# (tools/cross/build_arm.sh).
ARM_PACKAGES="g++-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user"
case "$1" in
  test) PACKAGES="$PACKAGES $WEB_PACKAGES $SANITIZE_PACKAGES $ARM_PACKAGES" ;;
  web) PACKAGES="$PACKAGES $WEB_PACKAGES" ;;
  fuzz) PACKAGES="$PACKAGES $SANITIZE_PACKAGES" ;;
  check) PACKAGES="$PACKAGES clang-format clang-tidy" ;;
esac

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
    apt-get -o DPkg::Lock::Timeout=300 update -qq
    apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends \
      $missing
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

# The sanitizer build: clang, every program and test under AddressSanitizer
# and UndefinedBehaviorSanitizer, and the fuzz targets. Any finding (a bad
# read or write, undefined behaviour, a leak) ends the program with status
# 99, so that no test that expects a failure of its own can pass on it.
sanitize_build() {
  CC=clang CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZORV_WERROR=$werror -DZORV_FUZZ=ON -DZORV_BENCH=OFF \
    -DZORV_FUZZ_SECONDS="$1" -DZORV_FUZZ_KEEP_CORPUS="$2" >/dev/null
  cmake --build build-sanitize -j "$jobs"
  export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:exitcode=99:detect_stack_use_after_return=1:check_initialization_order=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=99
  export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14
}

# The headless-only build in build-headless/: the game, its runner and its
# tests with no SDL, libpng or inih. pkg-config is pointed at an empty folder,
# so that a dependency on them that crept back in fails here.
headless_build() {
  mkdir -p build-headless/no-pkg-config
  PKG_CONFIG_LIBDIR="$PWD/build-headless/no-pkg-config" cmake -S . -B build-headless \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORV_WERROR=$werror -DZORV_HEADLESS_ONLY=ON \
    -DZORV_BENCH=OFF >/dev/null
  cmake --build build-headless -j "$jobs"
}

# The browser version in build-web/, from the campaign's files of build/.
build_web() {
  cmake --build build --target gamedata >/dev/null
  # Exactly the campaign's files of now: the page has no player to keep.
  cmake -DGAMEDATA="$PWD/build/gamedata" -DDATA="$PWD/data" -DGAME="$PWD/build-web/data" \
    "-DREFRESH=$(cd build/gamedata && ls | tr '\n' ';')" -DEXACT=ON \
    -P tools/prepare_gamedir.cmake
  # emscripten's tools find their node modules (acorn) only through NODE_PATH.
  export NODE_PATH=/usr/share/nodejs
  emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
    -DZORV_WEB_DATA="$PWD/build-web/data" >/dev/null
  cmake --build build-web -j "$jobs"
  # The browser tests' driver (playwright-core) needs Node.js 20 or later.
  node -e 'process.exit(+process.versions.node.split(".")[0] >= 20 ? 0 : 1)' || {
    echo "the browser tests need Node.js 20 or later; this is $(node --version)" >&2
    exit 1
  }
  (cd web && npm ci --no-audit --no-fund --silent)
}

# Every C++ file must be as clang-format leaves it, and clang-tidy must find
# nothing; both read their rules from the files at the top of the repository.
check_style() {
  files=$(find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' | sort)
  clang-format --dry-run -Werror $files || {
    echo "clang-format: the files above are off the format; clang-format -i FILE mends them"
    exit 1
  }
  echo "clang-format: $(echo "$files" | wc -l) files as formatted"
  run-clang-tidy -p build -j "$jobs" -quiet 'src/|tests/|tools/|bench/' \
    >build/clang-tidy.log 2>&1 || {
    grep -E 'warning:|error:' build/clang-tidy.log | sort -u
    echo "clang-tidy found the problems above (all of it in build/clang-tidy.log)"
    exit 1
  }
  echo "clang-tidy: no findings"
}

case "$1" in
  check)
    cmake --build build -j "$jobs"
    check_style
    ;;
  web)
    build_web
    exec node web/serve.mjs build-web "${2:-8080}"
    ;;
  play)
    shift
    # Only the game and its files (all that `cmake --install build` takes):
    # the tests and benchmarks wait for `test`.
    cmake --build build -j "$jobs" --target installable
    cmake --build build --target gamedir >/dev/null
    exec ./build/zorv --data game "$@"
    ;;
  test)
    cmake --build build -j "$jobs"
    # Twice as many at once as there are cores: the longest tests spend
    # their time waiting on windows paced at 30 frames a second.
    (cd build && ctest -j "$((jobs * 2))" --output-on-failure)
    headless_build
    (cd build-headless && ctest -j "$jobs" --output-on-failure)
    sanitize_build 30 OFF
    (cd build-sanitize && ctest -j "$jobs" --output-on-failure)
    build_web
    # The browser build has no tests of its own; its compile commands are
    # held to the rules of arithmetic here.
    ZORV_COMPILE_COMMANDS="$PWD/build-web/compile_commands.json" \
      ./build/zorv_tests --gtest_filter='ArithmeticRules.EveryFileOfTheNamed*'
    # One world on every build: g++, clang, the WebAssembly build under
    # Node.js (and aarch64 under qemu) play the same runs to the same bytes.
    sh tools/cross/check.sh
    ZORV_WEB_BUILD="$PWD/build-web" ZORV_BINARY="$PWD/build/zorv" \
      ZORV_WEB_DATA="$PWD/build-web/data" exec node --test web/test/page_test.mjs \
      web/test/serve_test.mjs
    ;;
  fuzz)
    sanitize_build "${2:-300}" ON
    cd build-sanitize
    exec ctest -j "$jobs" -L fuzz --output-on-failure
    ;;
esac
