#!/usr/bin/env bash
# Builds the program and the whole test suite with clang's address and
# undefined-behaviour checks and runs every test executable headless under
# Xvfb. Any report fails the test that made it: undefined behaviour stops
# the process, a leak of ours fails it at exit (scripts/sanitize.supp names
# the blocks the system's libraries keep).
#
#   scripts/sanitize.sh                  build everything, run every test
#   scripts/sanitize.sh -R test_svg      extra arguments go to ctest
#   scripts/sanitize.sh --build-only
#
# The build is the fuzz targets' (build-fuzz/, VELUMINA_FUZZ_BUILD_DIR):
# the same checks, and the test executables link without libFuzzer.
# SANITIZE_BUILD_JOBS compile jobs (3).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=common.sh
source "$ROOT/scripts/common.sh"
BUILD="${VELUMINA_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
BUILD_JOBS="${SANITIZE_BUILD_JOBS:-3}"

main() {
  VELUMINA_PACKAGES+=("${VELUMINA_CHECKED_BUILD_PACKAGES[@]}")
  install_missing_packages
  configure_checked_build "$BUILD"
  cmake --build "$BUILD" --parallel "$BUILD_JOBS"
  [ "${1:-}" = "--build-only" ] && return

  export LIBGL_ALWAYS_SOFTWARE=1
  export SDL_AUDIODRIVER=dummy
  # A failed allocation returns null, as the system's heap does, so the
  # program's own answer to a picture too large to make is what runs.
  export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:allocator_may_return_null=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$ROOT/scripts/sanitize.supp:print_suppressions=0"
  cd "$BUILD"
  # One test executable at a time, as in test.sh.
  xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure "$@"
}

main "$@"
