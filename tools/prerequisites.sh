# Sourced by ./run and ./check: installs what a fresh Debian machine lacks
# to build the suite (cmake, a C++ compiler, GoogleTest), only when missing.
fds_missing_packages() {
  local missing=()
  command -v cmake >/dev/null 2>&1 || missing+=(cmake)
  command -v g++ >/dev/null 2>&1 || missing+=(g++)
  command -v make >/dev/null 2>&1 || missing+=(make)
  [ -e /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
  echo "${missing[@]}"
}

fds_install_prerequisites() {
  local missing
  missing=$(fds_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing missing packages: $missing"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  # shellcheck disable=SC2086
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
}

# fds_build DIR TARGETS [cmake options...]: configures (once) and builds
# the targets ("all" for everything).
fds_build() {
  local dir=$1 targets=$2
  shift 2
  local generator=()
  command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$FDS_ROOT" -B "$dir" "${generator[@]}" "$@" >/dev/null
  fi
  # shellcheck disable=SC2086
  cmake --build "$dir" -j "$(nproc)" --target $targets
}
