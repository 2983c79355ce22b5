#!/usr/bin/env bash
# Renders each page of the configuration editor and each window of the program
# to PNG files, offscreen, over a sample plant with the states a panel reports.
#   scripts/schermate.sh [folder] [1280x1024 | 1024x768]
# A relative folder is taken from where the script is run (default build/schermate
# in the checkout).
# It runs in the sanitizer build of the tests: once that is built, only the
# pictures program is linked; on a fresh clone the libraries are built first.
set -euo pipefail
# CMAKE_BUILD_PARALLEL_LEVEL, when set, caps the build's parallel jobs.
radice="$(cd "$(dirname "$0")/.." && pwd)"
if [ -n "${1:-}" ]; then
  cartella="$(realpath -m -- "$1")"
else
  cartella="$radice/build/schermate"
fi
cd "$radice"
schermo="${2:-1280x1024}"
if [ ! -f build/debug/build.ninja ]; then
  bash scripts/setup.sh
  cmake --preset debug >/dev/null
fi
cmake --build --preset debug --target brelto_schermate
mkdir -p "$cartella"
ASAN_OPTIONS=detect_leaks=0 build/debug/tests/brelto_schermate "$cartella" "$schermo"
