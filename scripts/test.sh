#!/usr/bin/env bash
# Sets up, checks the include layers, builds the sanitizer build and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Every include points down the layers listed in the README.
python3 scripts/check_layers.py
# BRELTO_WERROR=ON (CI) makes every compiler warning an error.
cmake --preset debug -DBRELTO_WERROR="${BRELTO_WERROR:-OFF}" >/dev/null
cmake --build --preset debug
ctest --preset debug -j "$(nproc)"
