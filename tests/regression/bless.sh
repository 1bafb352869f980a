#!/bin/sh
# Writes the expected state dumps and screenshot digests of the regression
# runs anew from the game as it now plays, after an intended change of
# behaviour. Look at the difference before committing it:
#   sh tests/regression/bless.sh && git diff --stat tests/regression/expected
set -e
cd "$(dirname "$0")/../.."
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target zorv zorv_tests
ZORV_BLESS=1 ./build/zorv_tests --gtest_filter='Scripts/Regression.*'
git status --short tests/regression/expected
