#!/usr/bin/env bash
# Installs what is missing, builds Velumina and starts it. Arguments are
# passed on to the program (a document path opens that document).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
# Only the program and the data it reads; the tests and benchmarks are built
# by test.sh.
build_velumina velumina

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Velumina needs a graphical display, and none is set (DISPLAY is empty)." >&2
  echo "Start it from a desktop session, or under a virtual one: xvfb-run -a $0 $*" >&2
  exit 1
fi
exec "$BUILD_DIR/velumina" "$@"
