#!/usr/bin/env bash
# fuzz.sh - runs the fuzz targets of fuzz/ for as long as asked.
#
#   scripts/fuzz.sh                  every target for 60 s each
#   scripts/fuzz.sh TARGET [SECONDS] one target (default 60 s)
#   scripts/fuzz.sh all SECONDS      every target for SECONDS each
#   scripts/fuzz.sh list             the names of the targets
#
# The targets are built with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ (MERIVAC_FUZZ_BUILD names another
# folder); the packages come from scripts/setup.sh. Each target's corpus
# grows in build-fuzz/fuzz-corpus/TARGET from run to run, seeded from
# fuzz/corpus/TARGET, the kept regression inputs in fuzz/regressions/TARGET
# and the real files in ../shared/testdata. An input that breaks a check or
# upsets a sanitizer lands in build-fuzz/fuzz-crashes/TARGET/ and the run
# stops with its report; once fixed, keep it in fuzz/regressions/TARGET/.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${MERIVAC_FUZZ_BUILD:-$repo/build-fuzz}"
what="${1:-all}"
seconds="${2:-60}"

targets() {
  sed -n 's/^ *\([a-z0-9_]*\):[a-z_]*)\{0,1\}$/\1/p' "$repo/fuzz/CMakeLists.txt"
}

if [ "$what" = list ]; then
  targets
  exit 0
fi
if [ "$what" != all ] && ! targets | grep -qx "$what"; then
  echo "fuzz.sh: no target $what; scripts/fuzz.sh list names them" >&2
  exit 2
fi
case "$seconds" in
  '' | *[!0-9]*)
    echo "usage: scripts/fuzz.sh [TARGET|all|list] [SECONDS]" >&2
    exit 2
    ;;
esac

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMERIVAC_FUZZ=ON
fi
if [ "$what" = all ]; then
  cmake --build "$build" -j "${MERIVAC_JOBS:-$(nproc)}" --target fuzz
  list="$(targets)"
else
  cmake --build "$build" -j "${MERIVAC_JOBS:-$(nproc)}" --target "fuzz_$what"
  list="$what"
fi

failed=()
for t in $list; do
  echo "== fuzz_$t for ${seconds} s"
  "$repo/fuzz/run.sh" "$build" "$t" "$seconds" || failed+=("$t")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: findings in: ${failed[*]} (inputs in $build/fuzz-crashes/)" >&2
  exit 1
fi
