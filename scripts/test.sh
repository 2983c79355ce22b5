#!/usr/bin/env bash
# Sets up, builds the sanitizer build (which checks the layers listed in the
# README on what the compiler read and on the link lines) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# BRELTO_WERROR=ON (CI) makes every compiler warning an error. Passed on only
# when the caller sets it: otherwise the build keeps the value it was
# configured with (passing a default would reset it, and the changed flags
# would rebuild everything).
werror=()
if [ -n "${BRELTO_WERROR+x}" ]; then werror=(-DBRELTO_WERROR="$BRELTO_WERROR"); fi
cmake --preset debug "${werror[@]}" >/dev/null
# On a shared machine, cap the parallel jobs: CMAKE_BUILD_PARALLEL_LEVEL for
# the build (CMake reads it), CTEST_PARALLEL_LEVEL for the tests (every core
# when unset).
cmake --build --preset debug
ctest --preset debug -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}"
