#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for the given number of seconds
# (default 20), starting from the seeds under fuzz/seeds/<target>/ and from
# the realistic inputs genera_semi writes first into build/fuzz/semi/<target>/
# (configuration files of every layout, engine sessions, traced frames,
# firmware files): always in step with the program that makes them.
# Longer runs: bash scripts/fuzz.sh 600
set -euo pipefail
cd "$(dirname "$0")/.."
secondi="${1:-20}"
bash scripts/setup.sh
# BRELTO_WERROR (CI sets it) passed on only when set, as scripts/test.sh does.
werror=()
if [ -n "${BRELTO_WERROR+x}" ]; then werror=(-DBRELTO_WERROR="$BRELTO_WERROR"); fi
cmake --preset fuzz "${werror[@]}" >/dev/null
cmake --build --preset fuzz
mkdir -p build/fuzz/corpus
rm -rf build/fuzz/semi
build/fuzz/fuzz/genera_semi build/fuzz/semi
status=0
for bin in build/fuzz/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  nome="$(basename "$bin")"
  corpus="build/fuzz/corpus/$nome"
  mkdir -p "$corpus"
  semi=()
  [ -d "fuzz/seeds/$nome" ] && semi+=("fuzz/seeds/$nome")
  [ -d "build/fuzz/semi/$nome" ] && semi+=("build/fuzz/semi/$nome")
  echo "fuzz: $nome for ${secondi}s"
  if ! "$bin" -max_total_time="$secondi" -timeout=10 -rss_limit_mb=4096 -print_final_stats=0 \
      -artifact_prefix="build/fuzz/$nome-" "$corpus" "${semi[@]}" > "build/fuzz/$nome.log" 2>&1; then
    echo "fuzz: $nome FAILED"; tail -40 "build/fuzz/$nome.log"; status=1
  fi
done
exit $status
