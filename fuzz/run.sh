#!/usr/bin/env bash
# run.sh BUILD NAME SECONDS - runs the fuzz target BUILD/fuzz/fuzz_NAME.
#
# SECONDS 0: every seed (fuzz/corpus/NAME) and every kept regression input
# (fuzz/regressions/NAME) once, then stop; any failure fails the run.
# SECONDS > 0: fuzzing for that long. The corpus grows in
# BUILD/fuzz-corpus/NAME (kept from run to run) and starts from the seeds,
# the regression inputs and the real files that fit the target: the ADIF
# logbooks in ../shared/testdata beside the checkout, and the country file
# of the installed WSJT-X. An input that breaks a check or upsets a
# sanitizer is written to BUILD/fuzz-crashes/NAME/ and the run fails; keep
# it as fuzz/regressions/NAME/<what it found> once it is fixed.
set -euo pipefail

build="$1"
name="$2"
seconds="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
program="$build/fuzz/fuzz_$name"

if [ ! -x "$program" ]; then
  echo "run.sh: $program is not built" >&2
  exit 1
fi

# Longest input tried, by target: logbooks and country files are long,
# everything else is a few lines or a short recording.
case "$name" in
  adif_adi | adif_adx | cty_dat | was_dat | uls | wav_reader) max_len=65536 ;;
  *) max_len=8192 ;;
esac

# Where a finding stops: the first error ends the program (no recovery),
# with a stack; the leaks of a few still-reachable libraries are not ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$repo/scripts/lsan.supp:print_suppressions=0}"
export QT_QPA_PLATFORM=offscreen

seeds=()
for d in "$here/corpus/$name" "$here/regressions/$name"; do
  [ -d "$d" ] && seeds+=("$d")
done

crashes="$build/fuzz-crashes/$name"
mkdir -p "$crashes"
if [ "$seconds" = 0 ]; then
  [ ${#seeds[@]} -eq 0 ] && { echo "run.sh: no inputs for $name" >&2; exit 1; }
  exec "$program" -runs=0 -max_len="$max_len" -timeout=30 -artifact_prefix="$crashes/" "${seeds[@]}"
fi

corpus="$build/fuzz-corpus/$name"
mkdir -p "$corpus"
testdata="$repo/../shared/testdata"
case "$name" in
  adif_adi | adif_adx)
    [ -d "$testdata/peers/adif" ] && seeds+=("$testdata/peers/adif")
    ;;
  cty_dat)
    [ -f /usr/share/wsjtx/cty.dat ] && cp -u /usr/share/wsjtx/cty.dat "$corpus/wsjtx-cty.dat"
    ;;
esac
exec "$program" -max_total_time="$seconds" -max_len="$max_len" -timeout=30 -rss_limit_mb=2560 \
  -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "${seeds[@]}"
