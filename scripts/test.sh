#!/usr/bin/env bash
# Installs what is missing, builds Velumina and runs the whole test suite
# headless under Xvfb with Mesa's software OpenGL. Exits non-zero on any
# failure. Extra arguments go to ctest (for instance -R test_model).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
build_velumina

export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy
cd "$BUILD_DIR"
# One test executable at a time: they share the one virtual display, and a
# window of one must not take the focus another is waiting for.
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --output-on-failure "$@"
