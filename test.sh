#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds Basketeer twice (plain, and with AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs every test in both builds.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

export QT_QPA_PLATFORM=offscreen
scripts/setup.sh build
(cd build && ctest --output-on-failure -j 2)

scripts/setup.sh build-asan -DBASKETEER_SANITIZE=ON -DBASKETEER_BENCHMARKS=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j 2)
echo "All tests passed in the plain and the sanitizer build."
