#!/usr/bin/env bash
# Remakes docs/main-window.png, the README's picture of the main window: builds
# the program when needed, starts it with the example "Hills at dusk" on a
# virtual display (Xvfb, Mesa's software OpenGL) under a fresh settings
# folder, and captures the screen with ffmpeg. An argument names another
# output file.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
build_velumina velumina

output="$(realpath -m "${1:-$VELUMINA_ROOT/docs/main-window.png}")"
mkdir -p "$(dirname "$output")"

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
# A settings file of a returning user: no what's-new page, no first-use
# lesson, nothing over the drawing.
mkdir -p "$home/config/Velumina/Velumina"
cat > "$home/config/Velumina/Velumina/Velumina.ini" <<'INI'
[General]
V_2_7_2=false
showReviewAskDialog=false
INI

export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache"
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
export VELUMINA_SHOT_OUTPUT="$output" VELUMINA_SHOT_PROGRAM="$BUILD_DIR/velumina"
export VELUMINA_SHOT_DOCUMENT="$BUILD_DIR/examples/Hills at dusk.vel"
export VELUMINA_SHOT_WIDTH=1440 VELUMINA_SHOT_HEIGHT=900

xvfb-run -a -s "-screen 0 ${VELUMINA_SHOT_WIDTH}x${VELUMINA_SHOT_HEIGHT}x24" bash -c '
  set -euo pipefail
  "$VELUMINA_SHOT_PROGRAM" "$VELUMINA_SHOT_DOCUMENT" >"$HOME/velumina.log" 2>&1 &
  program=$!
  # The window is up once a top-level window named "Velumina - ..."
  # exists. With no window manager to maximise it, it is given the whole
  # screen here; then the drawing gets a few seconds to open and settle.
  window=""
  for _ in $(seq 1 90); do
    window="$(xdotool search --onlyvisible --name "^Velumina - " 2>/dev/null | head -n 1 || true)"
    if [ -n "$window" ]; then break; fi
    sleep 1
  done
  if [ -z "$window" ]; then
    echo "The main window did not appear; the program said:" >&2
    cat "$HOME/velumina.log" >&2
    exit 1
  fi
  xdotool windowmove "$window" 0 0 windowsize "$window" "$VELUMINA_SHOT_WIDTH" "$VELUMINA_SHOT_HEIGHT"
  sleep 6
  ffmpeg -loglevel error -y -f x11grab -video_size "${VELUMINA_SHOT_WIDTH}x${VELUMINA_SHOT_HEIGHT}" \
    -i "$DISPLAY" -frames:v 1 "$VELUMINA_SHOT_OUTPUT"
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
'
echo "Wrote $output"
