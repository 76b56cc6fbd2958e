# Sourced by ./run and ./check: installs what a fresh Debian machine lacks
# to build the suite (cmake, a C++ compiler, the header-only option parser
# CLI11 and nlohmann-json; GoogleTest for the tests), only when missing.
# fds_missing_packages [--programs]: --programs leaves out what only the
# tests need.
fds_missing_packages() {
  local missing=()
  command -v cmake >/dev/null 2>&1 || missing+=(cmake)
  command -v g++ >/dev/null 2>&1 || missing+=(g++)
  command -v make >/dev/null 2>&1 || missing+=(make)
  if [ "${1:-}" != "--programs" ]; then
    [ -e /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
  fi
  [ -e /usr/include/CLI/CLI.hpp ] || missing+=(libcli11-dev)
  [ -e /usr/include/nlohmann/json.hpp ] || missing+=(nlohmann-json3-dev)
  echo "${missing[@]}"
}

fds_apt_install() {
  echo "Installing missing packages: $*"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$@"
}

# fds_install_prerequisites [--programs]
fds_install_prerequisites() {
  local missing
  missing=$(fds_missing_packages "$@")
  [ -z "$missing" ] && return 0
  # shellcheck disable=SC2086
  fds_apt_install $missing
}

# fds_install_packages_for COMMAND PACKAGE: installs PACKAGE when COMMAND
# is missing.
fds_install_packages_for() {
  command -v "$1" >/dev/null 2>&1 || fds_apt_install "$2"
}

# The clang-format major version whose layout the tree keeps (Debian 12's).
# Another major version may lay out the same file differently.
FDS_CLANG_FORMAT_MAJOR=14

# fds_clang_format: the clang-format to use, the expected version's own
# binary (clang-format-14) when it is installed, else plain clang-format.
fds_clang_format() {
  if command -v "clang-format-$FDS_CLANG_FORMAT_MAJOR" >/dev/null 2>&1; then
    echo "clang-format-$FDS_CLANG_FORMAT_MAJOR"
  else
    echo clang-format
  fi
}

# fds_check_format: every tracked C++ file as .clang-format lays it out;
# on a difference, names the files and the command that fixes them. Says
# first when the installed clang-format is not the expected major version.
fds_check_format() {
  local files unformatted=()
  local tool version major
  tool=$(fds_clang_format)
  version=$("$tool" --version | sed -n 's/.*clang-format version \([0-9][0-9.]*\).*/\1/p')
  major=${version%%.*}
  if [ "$major" != "$FDS_CLANG_FORMAT_MAJOR" ]; then
    echo "Formatting: the tree is laid out by clang-format $FDS_CLANG_FORMAT_MAJOR, but this is" \
      "clang-format ${version:-of an unknown version}; a difference reported below may come from" \
      "the version, not from the code (install clang-format-$FDS_CLANG_FORMAT_MAJOR)." >&2
  fi
  mapfile -t files < <(git -C "$FDS_ROOT" ls-files '*.cpp' '*.hpp')
  local f
  for f in "${files[@]}"; do
    "$tool" --dry-run --Werror "$FDS_ROOT/$f" >/dev/null 2>&1 || unformatted+=("$f")
  done
  if [ ${#unformatted[@]} -gt 0 ]; then
    printf 'Not formatted: %s\n' "${unformatted[@]}" >&2
    echo "Fix with: (cd \"$FDS_ROOT\" && $tool -i ${unformatted[*]})" >&2
    return 1
  fi
  echo "Formatting: all ${#files[@]} C++ files as .clang-format says (clang-format $version)"
}

# fds_configure DIR [cmake options...]: configures DIR the first time, and
# again whenever options are given (so that they take effect).
fds_configure() {
  local dir=$1
  shift
  local generator=()
  command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$FDS_ROOT" -B "$dir" "${generator[@]}" "$@" >/dev/null
  elif [ $# -gt 0 ]; then
    cmake -S "$FDS_ROOT" -B "$dir" "$@" >/dev/null
  fi
}

# fds_build DIR TARGETS [cmake options...]: configures (see fds_configure)
# and builds the targets ("all" for everything).
fds_build() {
  local dir=$1 targets=$2
  shift 2
  fds_configure "$dir" "$@"
  # shellcheck disable=SC2086
  cmake --build "$dir" -j "${FDS_JOBS:-$(nproc)}" --target $targets
}

# fds_install_fuzz_prerequisites: clang and its libFuzzer runtime, for
# ./check --fuzz, only when missing.
fds_install_fuzz_prerequisites() {
  fds_install_prerequisites
  local missing=()
  command -v clang++ >/dev/null 2>&1 || missing+=(clang)
  compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null ||
    missing+=(libclang-rt-dev)
  [ ${#missing[@]} -eq 0 ] || fds_apt_install "${missing[@]}"
}

# fds_run_fuzz_targets DIR SECONDS: runs every fuzz target built in
# DIR/fuzz for SECONDS each, four at a time, from its seed corpus
# (fuzz/corpus/TARGET, read only) and a working corpus in DIR that grows
# from run to run. A crash, a leak, undefined behaviour or an input that
# takes over 10 s fails the run; its input is kept in DIR/fuzz-artifacts.
# The mutations follow a fixed seed, FDS_FUZZ_SEED (1), so that a clean
# clone explores the same inputs on every run and a test run is no lottery;
# FDS_FUZZ_SEED=0 draws a new seed each time, for a search of one's own.
fds_run_fuzz_targets() {
  local dir=$1 seconds=$2 target name failed=()
  mkdir -p "$dir/fuzz-artifacts" "$dir/fuzz-logs"
  local pids=() names=()
  for target in "$dir"/fuzz/*_fuzz; do
    name=$(basename "$target")
    mkdir -p "$dir/fuzz-corpus/$name"
    (cd "$dir/fuzz-logs" &&
      "$target" -max_total_time="$seconds" -seed="${FDS_FUZZ_SEED:-1}" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 \
        -artifact_prefix="$dir/fuzz-artifacts/$name-" \
        "$dir/fuzz-corpus/$name" "$FDS_ROOT/fuzz/corpus/$name" >"$dir/fuzz-logs/$name.log" 2>&1) &
    pids+=($!)
    names+=("$name")
    if [ ${#pids[@]} -eq 4 ]; then
      fds_wait_fuzz_batch
    fi
  done
  fds_wait_fuzz_batch
  if [ ${#failed[@]} -gt 0 ]; then
    printf 'Fuzzing failed: %s (see %s/fuzz-logs)\n' "${failed[*]}" "$dir" >&2
    return 1
  fi
  echo "Fuzzing: every target ran ${seconds} s clean"
}

# The batch of fuzz targets started last: waits for each, reports it.
fds_wait_fuzz_batch() {
  local i runs
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
      runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/fuzz-logs/${names[$i]}.log")
      echo "fuzz ${names[$i]}: ${runs:-?} runs, clean"
    else
      failed+=("${names[$i]}")
      echo "fuzz ${names[$i]}: FAILED" >&2
      tail -n 30 "$dir/fuzz-logs/${names[$i]}.log" >&2
    fi
  done
  pids=()
  names=()
}
