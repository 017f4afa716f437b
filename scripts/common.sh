# Shared by run.sh and test.sh: install what is missing, then configure and
# build. Sourced, not run.
set -euo pipefail

VELUMINA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${VELUMINA_BUILD_DIR:-$VELUMINA_ROOT/build}"

VELUMINA_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qtbase5-dev libqt5svg5-dev libqt5opengl5-dev qt5-image-formats-plugins
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
  libsdl2-dev libsndfile1-dev libsamplerate0-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool
  librsvg2-bin adwaita-icon-theme ffmpeg
)

install_missing_packages() {
  local missing=()
  local pkg
  for pkg in "${VELUMINA_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# build_velumina [target...]: configures build/ and builds the named targets,
# or everything (program, tests and benchmarks) when none is named.
build_velumina() {
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/velumina-ccache}"
  # Paths relative to the checkout, so clones in other folders share the cache.
  export CCACHE_BASEDIR="$VELUMINA_ROOT"
  export CCACHE_NOHASHDIR=1
  # VELUMINA_JOBS caps the compile jobs where several builds share one machine.
  local jobs
  jobs="${VELUMINA_JOBS:-$(nproc)}"
  cmake -S "$VELUMINA_ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  if [ $# -gt 0 ]; then
    cmake --build "$BUILD_DIR" --parallel "$jobs" --target "$@"
  else
    cmake --build "$BUILD_DIR" --parallel "$jobs"
  fi
}

# The clang build with address and undefined-behaviour checks and fuzzing
# coverage, shared by fuzz.sh (its fuzz targets) and sanitize.sh (the whole
# test suite): configure_checked_build DIR.
VELUMINA_CHECKED_BUILD_PACKAGES=(clang libclang-rt-14-dev)

configure_checked_build() {
  local dir="$1"
  # Shares the ccache of the normal build where the compiler allows.
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/velumina-ccache}"
  export CCACHE_BASEDIR="$VELUMINA_ROOT"
  export CCACHE_NOHASHDIR=1
  CC=clang CXX=clang++ cmake -S "$VELUMINA_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELUMINA_FUZZ=ON -DVELUMINA_BUILD_TESTS=ON -DVELUMINA_BUILD_BENCHMARKS=OFF >/dev/null
}
