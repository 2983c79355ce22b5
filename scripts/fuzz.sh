#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for the given number of seconds
# (default 20), starting from the seeds under fuzz/seeds/<target>/ and from
# the realistic inputs genera_semi writes first into build/fuzz/semi/<target>/
# (configuration files of every layout, engine sessions, traced frames,
# firmware files): always in step with the program that makes them.
# Longer runs: bash scripts/fuzz.sh 600
# CMAKE_BUILD_PARALLEL_LEVEL, when set, caps the build's parallel jobs.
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
# The targets run side by side, as many at once as there are cores
# (FUZZ_JOBS, when set), each on one core.
lavori="${FUZZ_JOBS:-$(nproc)}"
fuzza() {
  local bin="$1" nome corpus semi=()
  nome="$(basename "$bin")"
  corpus="build/fuzz/corpus/$nome"
  mkdir -p "$corpus"
  [ -d "fuzz/seeds/$nome" ] && semi+=("fuzz/seeds/$nome")
  [ -d "build/fuzz/semi/$nome" ] && semi+=("build/fuzz/semi/$nome")
  if "$bin" -max_total_time="$secondi" -timeout=10 -rss_limit_mb=4096 -print_final_stats=0 \
      -artifact_prefix="build/fuzz/$nome-" "$corpus" "${semi[@]}" > "build/fuzz/$nome.log" 2>&1; then
    echo "fuzz: $nome for ${secondi}s: passed"
  else
    echo "fuzz: $nome FAILED"; tail -40 "build/fuzz/$nome.log"; return 1
  fi
}
status=0
in_corso=0
for bin in build/fuzz/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  if [ "$in_corso" -ge "$lavori" ]; then
    wait -n || status=1
    in_corso=$((in_corso - 1))
  fi
  fuzza "$bin" &
  in_corso=$((in_corso + 1))
done
while [ "$in_corso" -gt 0 ]; do
  wait -n || status=1
  in_corso=$((in_corso - 1))
done
exit $status
