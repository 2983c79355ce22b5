#!/usr/bin/env bash
# Starts the program. The first run on a machine installs the packages,
# configures and builds the release program, then starts it; a later run
# installs and configures nothing: it brings the build up to date (nothing to
# do unless a source changed) and starts the program.
set -euo pipefail
# CMAKE_BUILD_PARALLEL_LEVEL, when set, caps the build's parallel jobs.
cd "$(dirname "$0")/.."
if [ ! -f build/release/build.ninja ]; then
  bash scripts/setup.sh
  cmake --preset release >/dev/null
fi
cmake --build --preset release --target brelto
exec ./build/release/src/brelto "$@"
