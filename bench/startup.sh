#!/usr/bin/env bash
# Start-up of Velumina: time from launch to the shown main window and
# resident memory after start, over repeated runs (medians), on a display of
# its own (Xvfb, 1920 x 1080, Mesa's software OpenGL), with where the time
# and memory go from the timing marks the program logs ("Start-up: <step> at
# <ms> ms, <MB> MB resident").
#
# For comparison the same runs time other animation programs installed on
# this machine (synfigstudio, pencil2d), when present; each program has its
# own home folder, started once untimed beforehand so that caches are warm
# and first-start dialogs are out of the way.
#
#   bench/startup.sh [runs] [build folder]
#   STARTUP_SETTLE_S   seconds after launch at which idle memory is read (12)
#   STARTUP_OTHERS     programs to compare with ("synfigstudio pencil2d";
#                      empty for none)
set -euo pipefail

RUNS="${1:-5}"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${2:-$ROOT/build}"
SETTLE_S="${STARTUP_SETTLE_S:-12}"
OTHERS="${STARTUP_OTHERS-synfigstudio pencil2d}"
TIMEOUT_S=120
# A main window is the first visible window of the process at least this
# wide: start screens and splash windows are narrower.
MAIN_WINDOW_MIN_WIDTH=700

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "startup.sh: $tool is missing" >&2; exit 1; }
done
[ -x "$BUILD/velumina" ] || { echo "startup.sh: no $BUILD/velumina; build first" >&2; exit 1; }

WORK="$(mktemp -d)"
XVFB_PID=""
APP_PID=""
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to a pipe.
mkfifo "$WORK/display"
exec {DISPLAY_FD}<>"$WORK/display"
Xvfb -displayfd "$DISPLAY_FD" -screen 0 1920x1080x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
read -r -t 30 -u "$DISPLAY_FD" DISPLAY_NUMBER
exec {DISPLAY_FD}<&-
export DISPLAY=":$DISPLAY_NUMBER"
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Resident kilobytes of a process and its children.
tree_rss_kb() {
  local pid=$1 total=0 child
  total=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
  for child in $(pgrep -P "$pid" || true); do
    total=$(( total + $(tree_rss_kb "$child") ))
  done
  echo "${total:-0}"
}

# 0 when the process shows a visible window at least MAIN_WINDOW_MIN_WIDTH wide.
main_window_shown() {
  local pid=$1 window width
  for window in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true); do
    width=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null | awk -F= '/^WIDTH=/ {print $2}')
    [ -n "$width" ] && [ "$width" -ge "$MAIN_WINDOW_MIN_WIDTH" ] && return 0
  done
  return 1
}

median() { sort -n | awk '{a[NR]=$1} END {if (NR == 0) print "-"; else if (NR % 2) print a[(NR+1)/2]; else print int((a[NR/2]+a[NR/2+1])/2)}'; }

# run NAME HOME LOG: one launch, the program's output in LOG; leaves
# "shown_ms rss_kb anon_kb file_kb" in $WORK/last (shown_ms "-" when no main
# window came within the time-out).
run() {
  local name=$1 home=$2 log=$3 start shown="-" rss anon file
  mkdir -p "$home/Documents"
  start=$(now_ms)
  case "$name" in
    velumina) (cd "$BUILD" && HOME="$home" exec ./velumina) >"$log" 2>&1 & ;;
    *) HOME="$home" "$name" >"$log" 2>&1 & ;;
  esac
  APP_PID=$!
  while [ $(( $(now_ms) - start )) -lt $(( TIMEOUT_S * 1000 )) ]; do
    kill -0 "$APP_PID" 2>/dev/null || break
    if main_window_shown "$APP_PID"; then
      shown=$(( $(now_ms) - start ))
      break
    fi
    sleep 0.05
  done
  # Velumina also logs its first frame; idle memory is read at the settle time.
  if [ "$name" = velumina ]; then
    while ! grep -q "Start-up: first frame shown" "$log" && kill -0 "$APP_PID" 2>/dev/null \
        && [ $(( $(now_ms) - start )) -lt $(( TIMEOUT_S * 1000 )) ]; do
      sleep 0.05
    done
  fi
  while [ $(( $(now_ms) - start )) -lt $(( SETTLE_S * 1000 )) ]; do sleep 0.1; done
  rss=$(tree_rss_kb "$APP_PID")
  anon=$(awk '/^RssAnon:/ {print $2}' "/proc/$APP_PID/status" 2>/dev/null || echo 0)
  file=$(awk '/^RssFile:/ {print $2}' "/proc/$APP_PID/status" 2>/dev/null || echo 0)
  kill "$APP_PID" 2>/dev/null || true
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=""
  echo "$shown $rss ${anon:-0} ${file:-0}" >"$WORK/last"
}

measure() {
  local name=$1 home="$WORK/home-$1" i shown rss
  : >"$WORK/$name.runs"
  run "$name" "$home" "$WORK/$name.warm.log"   # first start, untimed
  for i in $(seq 1 "$RUNS"); do
    run "$name" "$home" "$WORK/$name.$i.log"
    cat "$WORK/last" >>"$WORK/$name.runs"
    read -r shown rss _ <"$WORK/last"
    echo "  $name run $i: main window after $shown ms, $(( rss / 1024 )) MB resident at ${SETTLE_S} s" >&2
  done
}

report_line() {
  local name=$1 shown rss
  shown=$(awk '$1 != "-" {print $1}' "$WORK/$name.runs" | median)
  rss=$(awk '{print $2}' "$WORK/$name.runs" | median)
  printf "%-14s %10s ms %10s MB\n" "$name" "$shown" "$(( ${rss:-0} / 1024 ))"
  echo "$shown $(( ${rss:-0} / 1024 ))" >"$WORK/$name.median"
}

echo "Start-up, $RUNS runs each (medians); display $DISPLAY 1920x1080, llvmpipe; memory read ${SETTLE_S} s after launch" >&2
PROGRAMS=(velumina)
for other in $OTHERS; do
  if command -v "$other" >/dev/null; then PROGRAMS+=("$other"); else echo "  ($other is not installed: left out)" >&2; fi
done
for program in "${PROGRAMS[@]}"; do measure "$program"; done

echo
printf "%-14s %13s %13s\n" "program" "main window" "resident"
for program in "${PROGRAMS[@]}"; do report_line "$program"; done

read -r v_shown v_rss <"$WORK/velumina.median"
for other in "${PROGRAMS[@]:1}"; do
  read -r o_shown o_rss <"$WORK/$other.median"
  awk -v a="$v_shown" -v b="$o_shown" -v c="$v_rss" -v d="$o_rss" -v n="$other" \
    'BEGIN { if (b > 0 && d > 0) printf "velumina / %-12s time %.2f x, memory %.2f x\n", n, a / b, c / d }'
done

# Where Velumina's time and memory go: its own marks, medians over the runs.
echo
echo "Velumina's steps (median ms since load, MB resident then):"
for step in "application ready" "main window built" "main window shown" "first frame shown"; do
  ms=$(cat "$WORK"/velumina.[0-9]*.log | sed -n "s/^Start-up: $step at \([0-9]*\) ms, .*/\1/p" | median)
  mb=$(cat "$WORK"/velumina.[0-9]*.log | sed -n "s/^Start-up: $step at .* ms, \([0-9]*\) MB resident/\1/p" | median)
  printf "  %-20s %8s ms %6s MB\n" "$step" "$ms" "$mb"
done
printf "  at %s s: %s MB anonymous (heap, GL buffers), %s MB mapped from files (code, fonts)\n" "$SETTLE_S" \
  "$(( $(awk '{print $3}' "$WORK/velumina.runs" | median) / 1024 ))" \
  "$(( $(awk '{print $4}' "$WORK/velumina.runs" | median) / 1024 ))"
