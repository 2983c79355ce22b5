#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for the given number of seconds
# (default 20), starting from the seeds under fuzz/seeds/<target>/.
# Longer runs: bash scripts/fuzz.sh 600
set -euo pipefail
cd "$(dirname "$0")/.."
secondi="${1:-20}"
bash scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mkdir -p build/fuzz/corpus
status=0
for bin in build/fuzz/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  nome="$(basename "$bin")"
  corpus="build/fuzz/corpus/$nome"
  mkdir -p "$corpus"
  semi=()
  [ -d "fuzz/seeds/$nome" ] && semi=("fuzz/seeds/$nome")
  echo "fuzz: $nome for ${secondi}s"
  if ! "$bin" -max_total_time="$secondi" -timeout=10 -rss_limit_mb=4096 -print_final_stats=0 \
      -artifact_prefix="build/fuzz/$nome-" "$corpus" "${semi[@]}" > "build/fuzz/$nome.log" 2>&1; then
    echo "fuzz: $nome FAILED"; tail -40 "build/fuzz/$nome.log"; status=1
  fi
done
exit $status
