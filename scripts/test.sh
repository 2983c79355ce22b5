#!/usr/bin/env bash
# Sets up, builds the sanitizer build (which checks the layers listed in the
# README on what the compiler read and on the link lines) and runs every test.
#
#   scripts/test.sh [command...]
#
# The tests start as soon as their own programs are built, while the build
# goes on: the programs are built one step at a time in the order of STEPS
# below, and a runner beside the build runs each step's tests once the step
# is built, one CTest run at a time (one Ninja in the build folder, one CTest).
# The tests on the accessibility bus come last, once the whole build is done:
# they wait on a real X server and a program under the sanitizers, so they get
# the cores, with nothing beside them but the command, when one is given
# (what else is built beside them, CI's release and fuzz builds, runs at the
# idle priority: .ci/run). Every test of
# the build is run by some step (the end checks it), and the script fails when
# a build, a test or the command fails, after printing each CTest run's
# closing lines.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# BRELTO_WERROR=ON (CI) makes every compiler warning an error. Passed on only
# when the caller sets it: otherwise the build keeps the value it was
# configured with (passing a default would reset it, and the changed flags
# would rebuild everything).
werror=()
if [ -n "${BRELTO_WERROR+x}" ]; then werror=(-DBRELTO_WERROR="$BRELTO_WERROR"); fi
# BRELTO_DEBUG_FLAGS, when set, replaces the debug flags (-g) of the build: CI
# gives -g1, the line tables and functions the sanitizers' reports name, no
# more (a fifth less compiler time, a third smaller objects). Passed on only
# when set, as BRELTO_WERROR is.
if [ -n "${BRELTO_DEBUG_FLAGS+x}" ]; then werror+=(-DCMAKE_CXX_FLAGS_DEBUG="$BRELTO_DEBUG_FLAGS"); fi
cmake --preset debug "${werror[@]}" >/dev/null
# On a shared machine, cap the parallel jobs: CMAKE_BUILD_PARALLEL_LEVEL for
# the build (CMake reads it), CTEST_PARALLEL_LEVEL for the tests (every core
# when unset).
prove_j="${CTEST_PARALLEL_LEVEL:-$(nproc)}"

# Each step: the tests (a name pattern) that need only what it builds and
# what came before, then the targets it builds (none: they need no build).
# Small programs first, so that tests start early; every program's link waits
# for the layer check, which waits for every library. Few steps: a build, even
# with nothing to do, checks the source folders first.
STEPS=(
  "check_map$|check_layers\\."
  "test_model\\.|timer_finestre$|test_protocollo\\.|test_(editor|supervision|console)_core\\.  test_model
     test_protocollo test_editor_core test_supervision_core test_console_core"
  "test_main\\.|test_supervision\\.|test_console\\.  test_main test_supervision test_console"
  "test_avvio\\.|test_finestre\\.  test_avvio test_finestre"
  "test_editor\\.  test_editor"
  "bus\\.  all"
)
n=${#STEPS[@]}

segni="$(mktemp -d)"
trap 'rm -rf "$segni"' EXIT
# Runs the tests of every step built and not yet tested, in one CTest run,
# until every step is tested; a failed build ends it.
runner() {
  local fatti=0 esito=0 j modelli passo ultimo conta
  while [ $fatti -lt $n ]; do
    until [ -e "$segni/$fatti.costruito" ]; do
      if [ -e "$segni/fallito" ]; then return 1; fi
      sleep 1
    done
    # While steps are still being marked built every few seconds (a tree
    # already built), wait for them: one CTest run for them all.
    ultimo=-1
    until [ -e "$segni/finito" ]; do
      conta="$(find "$segni" -name '*.costruito' | wc -l)"
      if [ "$conta" = "$ultimo" ]; then break; fi
      ultimo="$conta"
      sleep 5
    done
    modelli=()
    for ((j = fatti; j < n; j++)); do
      [ -e "$segni/$j.costruito" ] || break
      read -r passo _ <<<"${STEPS[j]}"
      modelli+=("$passo")
    done
    passo="^($(IFS='|'; echo "${modelli[*]}"))"
    echo "$passo" > "$segni/$fatti.modello"
    # Its output in one piece, once it is over, amid the build's.
    if ctest --preset debug -j "$prove_j" -R "$passo" > "$segni/$fatti.log" 2>&1; then
      cat "$segni/$fatti.log"
    else
      esito=1
      cat "$segni/$fatti.log"
      echo "test.sh: tests FAILED in ctest -R '$passo'"
    fi
    fatti=$j
  done
  return $esito
}
runner &
runner_pid=$!

costruzione=0
i=0
for passo in "${STEPS[@]}"; do
  read -r -d '' -a bersagli <<<"$passo" || true
  bersagli=("${bersagli[@]:1}")
  if [ ${#bersagli[@]} -gt 0 ]; then
    if ! cmake --build --preset debug --target "${bersagli[@]}"; then
      costruzione=1
      touch "$segni/fallito"
      break
    fi
  fi
  touch "$segni/$i.costruito"
  i=$((i + 1))
done
touch "$segni/finito"

comando=0
if [ $costruzione -eq 0 ] && [ $# -gt 0 ]; then
  "$@" || comando=$?
fi
prove=0
wait "$runner_pid" || prove=1

# The closing lines of every CTest run, and every test of the build run once.
echo
echo "test.sh: the tests' closing lines"
for ((i = 0; i < n; i++)); do
  if [ -f "$segni/$i.log" ]; then
    echo "== ctest -R '$(cat "$segni/$i.modello")'"
    sed -n '/tests passed, /,$p' "$segni/$i.log"
  fi
done
if [ $costruzione -eq 0 ]; then
  tutti="$(ctest --preset debug -N | sed -n 's/^ *Test *#[0-9]*: //p' | sort)"
  eseguiti="$(cat "$segni"/*.log | sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .*/\1/p' | sort)"
  mancanti="$(comm -23 <(echo "$tutti") <(echo "$eseguiti"))"
  if [ -n "$mancanti" ]; then
    echo "test.sh: tests that no step of scripts/test.sh runs (add them to a step):"
    echo "$mancanti"
    prove=1
  else
    echo "test.sh: every test of the build ran, $(echo "$tutti" | wc -l) tests"
  fi
fi
if [ $costruzione -ne 0 ]; then echo "test.sh: the build FAILED"; exit 1; fi
if [ $comando -ne 0 ]; then echo "test.sh: '$*' FAILED"; exit 1; fi
if [ $prove -ne 0 ]; then echo "test.sh: tests FAILED"; exit 1; fi
