#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own build folder and runs
# each one for a given time, from the committed seed corpus plus large seeds
# made here (documents of thousands of objects, an SVG of thousands of paths,
# a film of thousands of chunks, ...).
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]      run each target SECONDS (600)
#   FUZZ_RUNS=1000000 scripts/fuzz.sh 0        stop each after that many inputs
#   FUZZ_RUNS=1000000 scripts/fuzz.sh 900      whichever comes first
#   scripts/fuzz.sh --build-only
#   FUZZ_MAX_LEN=32768 FUZZ_WORKERS=2 FUZZ_RUNS=1000000 scripts/fuzz.sh 0 fuzz_svg_parser
#
# FUZZ_JOBS targets run at once (2); each target runs FUZZ_WORKERS processes
# (1) that share its corpus folder and split FUZZ_RUNS between them, and the
# executions of all of them are added up. FUZZ_MAX_LEN caps an input (2 MB;
# the inputs start small and grow towards it). FUZZ_TIMEOUT is how long one
# input may take before it counts as a hang (120 seconds: the largest seeds
# take up to about 45 seconds in this build on a busy machine, and a
# mutation of one can take twice that). FUZZ_BUILD_JOBS compile jobs
# (2). The build goes to build-fuzz/ (VELUMINA_FUZZ_BUILD_DIR),
# the grown corpora and the logs under it. An input that breaks a reader is
# written to fuzz/regressions/<kind>/, which the normal test suite replays.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=common.sh
source "$ROOT/scripts/common.sh"
BUILD="${VELUMINA_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
JOBS="${FUZZ_JOBS:-2}"
WORKERS="${FUZZ_WORKERS:-1}"
BUILD_JOBS="${FUZZ_BUILD_JOBS:-2}"
RUNS="${FUZZ_RUNS:-}"
MAX_LEN="${FUZZ_MAX_LEN:-2097152}"
TIMEOUT="${FUZZ_TIMEOUT:-120}"

# target -> corpus folder under fuzz/corpus (and fuzz/regressions)
declare -A KIND=(
  [fuzz_binary_document]=binary
  [fuzz_text_document]=text
  [fuzz_svg_parser]=svg
  [fuzz_avi_reader]=avi
  [fuzz_palette_file]=palette
  [fuzz_slide_album]=slide
)
ALL_TARGETS=(fuzz_binary_document fuzz_text_document fuzz_svg_parser fuzz_avi_reader fuzz_palette_file
             fuzz_slide_album)

install_fuzz_tools() {
  # The same installer as the normal build, for clang and libFuzzer.
  VELUMINA_PACKAGES=("${VELUMINA_CHECKED_BUILD_PACKAGES[@]}")
  install_missing_packages
}

build_fuzz_targets() {
  configure_checked_build "$BUILD"
  cmake --build "$BUILD" --parallel "$BUILD_JOBS" --target "${ALL_TARGETS[@]}" make_seed_avi
}

make_large_seeds() {
  local seeds="$BUILD/large-seeds"
  mkdir -p "$seeds"/{binary,text,svg,avi,palette,slide}
  python3 "$ROOT/fuzz/make_seed_documents.py" --large "$seeds"
  python3 "$ROOT/fuzz/make_large_seeds.py" --large "$seeds"
  "$BUILD/fuzz/make_seed_avi" "$seeds/avi" --large >/dev/null
}

run_target() {
  local target="$1" seconds="$2"
  local kind="${KIND[$target]}"
  local work="$BUILD/fuzz-corpus/$kind" logs="$BUILD/fuzz-logs"
  mkdir -p "$work" "$ROOT/fuzz/regressions/$kind" "$logs"
  local args=(-max_len="$MAX_LEN" -rss_limit_mb=2048 -timeout="$TIMEOUT" -print_final_stats=1
              -artifact_prefix="$ROOT/fuzz/regressions/$kind/")
  [ "$seconds" -gt 0 ] && args+=(-max_total_time="$seconds")
  [ -n "$RUNS" ] && args+=(-runs="$(( (RUNS + WORKERS - 1) / WORKERS ))")
  [ "$kind" = svg ] && args+=(-dict="$ROOT/fuzz/svg.dict")
  # Qt 5's JSON parser loses the value of a repeated key
  # (fuzz/regressions/palette/duplicate_keys.json), so nearly every mutated
  # palette or slide album starts a leak check of the whole heap, which took
  # two thirds of the time; those two readers get no check per input. The
  # check at exit still runs (fuzz/LeakSuppressions.cpp names what it leaves
  # out).
  case "$kind" in palette | slide) args+=(-detect_leaks=0) ;; esac
  # New inputs go to the first folder; the committed and large seeds are
  # read from the others.
  local worker
  for worker in $(seq 1 "$WORKERS"); do
    QT_QPA_PLATFORM=offscreen "$BUILD/fuzz/$target" "${args[@]}" "$work" "$ROOT/fuzz/corpus/$kind" \
      "$BUILD/large-seeds/$kind" >"$logs/$target.$worker.log" 2>&1 &
  done
  wait || true
  local runs=0 count
  for worker in $(seq 1 "$WORKERS"); do
    count="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$target.$worker.log" | grep -o '[0-9]*$' | tail -1)"
    runs=$((runs + ${count:-0}))
  done
  local crashes
  crashes="$(cat "$logs/$target".*.log | grep -c '^==[0-9]*==ERROR\|^artifact_prefix\|Test unit written to' || true)"
  echo "$target: $runs executions in $WORKERS processes, $crashes findings (logs: $logs/$target.*.log)"
}

main() {
  local seconds=600
  if [ "${1:-}" = "--build-only" ]; then
    install_fuzz_tools
    build_fuzz_targets
    make_large_seeds
    return
  fi
  if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    seconds="$1"
    shift
  fi
  local targets=("$@")
  [ ${#targets[@]} -eq 0 ] && targets=("${ALL_TARGETS[@]}")
  install_fuzz_tools
  build_fuzz_targets
  make_large_seeds
  local running=0
  for target in "${targets[@]}"; do
    if [ -z "${KIND[$target]:-}" ]; then
      echo "unknown target $target" >&2
      return 2
    fi
    run_target "$target" "$seconds" &
    running=$((running + 1))
    if [ "$running" -ge "$JOBS" ]; then
      wait -n
      running=$((running - 1))
    fi
  done
  wait
}

main "$@"
