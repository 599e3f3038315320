#!/usr/bin/env bash
# setup.sh - everything Merivac needs on a Debian 12 machine, then one action.
#
#   scripts/setup.sh run    install what is missing, build, prepare the
#                           program folder and start Merivac in it
#   scripts/setup.sh test   install what is missing, build, prepare the
#                           program folder and run every test; then the
#                           same tests again in a second build under
#                           AddressSanitizer and UndefinedBehaviorSanitizer
#                           (build-asan/), and every fuzz target built with
#                           clang on its inputs and for a few seconds
#                           (build-fuzz/, see scripts/fuzz.sh)
#   scripts/setup.sh build  the same without running anything
#   scripts/setup.sh package
#                           build and make the Debian package merivac_*.deb
#                           in the build folder (install it with apt-get
#                           install ./build/merivac_*.deb)
#
# Every step is skipped when its result is already in place, so a second
# call is quick. MERIVAC_STATION names another program folder (default:
# station/ in the checkout). With CI set, warnings are errors.
# MERIVAC_CHECKED=0 leaves the sanitizer and fuzzing parts out of test for a
# quick run while working (from scratch they take most of the time: the two
# extra builds).
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
action="${1:-run}"
build="${MERIVAC_BUILD:-$repo/build}"
station="${MERIVAC_STATION:-$repo/station}"

packages=(build-essential cmake ninja-build pkg-config git qt6-base-dev fonts-liberation
  libgtest-dev libgmock-dev libbenchmark-dev wsjtx portaudio19-dev libcurl4-openssl-dev
  clang libclang-rt-14-dev)

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Merivac needs these Debian packages. Install them as root with:" >&2
    echo "  apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}

build_program() {
  local werror=OFF
  [ -n "${CI:-}" ] && werror=ON
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERIVAC_WERROR="$werror"
  fi
  cmake --build "$build" -j "$(nproc)"
}

# The program folder: the folders the program expects, the outside decoder
# and encoder as its own copies (refreshed when the installed ones are
# newer), the spotting library, the country file and the help page.
prepare_station() {
  mkdir -p "$station"/{save,extra,wsjt,tables,help}
  cp -u /usr/bin/jt9 "$station/wsjt/jt9_copy"
  cp -u /usr/bin/jt9code "$station/wsjt/jt9code_copy"
  if [ ! -f "$station/tables/cty.dat" ] && [ -f /usr/share/wsjtx/cty.dat ]; then
    cp /usr/share/wsjtx/cty.dat "$station/tables/cty.dat"
  fi
  # The PSK Reporter library is loaded from the program folder.
  cp -u "$build/lib/libpskreporter.so" "$station/libpskreporter.so"
  if [ -f "$repo/help/Merivac.html" ]; then
    cp -u "$repo/help/Merivac.html" "$station/help/Merivac.html"
  fi
}

# The whole suite once more, built with gcc under AddressSanitizer and
# UndefinedBehaviorSanitizer in its own folder. Any finding ends the test
# program that made it. The leaks that libraries outside the project keep
# for the life of a process are listed, with the reason, in lsan.supp.
run_sanitizer_tests() {
  local asan="${MERIVAC_ASAN_BUILD:-$repo/build-asan}"
  if [ ! -f "$asan/build.ninja" ]; then
    cmake -S "$repo" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERIVAC_WERROR=ON \
      -DMERIVAC_SANITIZE=ON
  fi
  cmake --build "$asan" -j "$(nproc)" || return 1
  (
    cd "$asan"
    export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:check_initialization_order=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$repo/scripts/lsan.supp:print_suppressions=0"
    ctest --output-on-failure -j "$(nproc)" ${MERIVAC_ASAN_EXCLUDE:+-E "$MERIVAC_ASAN_EXCLUDE"}
  )
}

# Every fuzz target on its seeds and kept regression inputs, then a few
# seconds of fuzzing each (scripts/fuzz.sh runs them for longer).
run_fuzz_tests() {
  local fuzz="${MERIVAC_FUZZ_BUILD:-$repo/build-fuzz}"
  if [ ! -f "$fuzz/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$repo" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DMERIVAC_FUZZ=ON
  fi
  cmake --build "$fuzz" -j "$(nproc)" --target fuzz || return 1
  (cd "$fuzz" && ctest --output-on-failure -j "$(nproc)" -L fuzz)
}

install_packages
build_program
prepare_station

case "$action" in
  build) ;;
  package)
    (cd "$build" && cpack -G DEB)
    ;;
  run)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "Merivac needs a graphical display, and none is available (DISPLAY is not set)." >&2
      echo "Run it from a desktop session, or over ssh -X." >&2
      exit 1
    fi
    cd "$station"
    exec "$build/app/merivac"
    ;;
  test)
    failed=()
    (cd "$build" && ctest --output-on-failure -j "$(nproc)") || failed+=("tests")
    if [ "${MERIVAC_CHECKED:-1}" != 0 ]; then
      run_sanitizer_tests || failed+=("tests under the sanitizers")
      run_fuzz_tests || failed+=("fuzz targets")
    fi
    if [ ${#failed[@]} -gt 0 ]; then
      echo "setup.sh test: failed: ${failed[*]}" >&2
      exit 1
    fi
    ;;
  *)
    echo "usage: scripts/setup.sh run|test|build|package" >&2
    exit 2
    ;;
esac
