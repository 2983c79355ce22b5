#!/usr/bin/env bash
# Renders each page of the configuration editor and each window of the program
# to PNG files, offscreen, over a sample plant with the states a panel reports.
#   scripts/schermate.sh [folder (default build/schermate)] [1280x1024 | 1024x768]
set -euo pipefail
cd "$(dirname "$0")/.."
cartella="${1:-build/schermate}"
schermo="${2:-1280x1024}"
bash scripts/setup.sh
cmake --preset debug >/dev/null
cmake --build --preset debug -j 2 --target brelto_schermate
mkdir -p "$cartella"
ASAN_OPTIONS=detect_leaks=0 build/debug/tests/brelto_schermate "$cartella" "$schermo"
