#!/usr/bin/env bash
# A fuzzing campaign over the committed corpora: each target runs until it has
# made RUNS executions or spent SECONDS, whichever comes first, under
# AddressSanitizer and UndefinedBehaviorSanitizer; its grown corpus is then
# minimised (-merge=1) back into fuzz/corpus/<name>/, and one line per target
# is appended to the log: executions, seconds, coverage, features, findings.
#
#   fuzz/campaign.sh [--runs N] [--seconds S] [--jobs J] [TARGET...]
#
# Crash, leak and timeout inputs are kept in build/fuzz/findings/<name>/; a
# finding that was fixed is committed to the corpus as a regression case.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=10000000
seconds=3600
jobs=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done

build="$top/build/fuzz"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUM_FUZZ=ON -DLUM_BUILD_TESTS=OFF -DLUM_BUILD_BENCH=OFF -DLUM_BUILD_GUI=OFF >/dev/null
fi
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$top"/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

log="$build/campaign.log"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

run_one() {
  local name=$1
  local work="$build/work/$name" findings="$build/findings/$name" out="$build/logs/$name.txt"
  rm -rf "$work"; mkdir -p "$work" "$findings" "$build/logs"
  cp -r "$top/fuzz/corpus/$name/." "$work/"
  local start=$SECONDS status=0
  (cd "$findings" && nice -n 19 "$build/fuzz/fuzz_$name" -runs="$runs" -max_total_time="$seconds" \
      -timeout=20 -rss_limit_mb=3072 -print_final_stats=1 "$work") >"$out" 2>&1 || status=$?
  local spent=$((SECONDS - start))
  local execs cov ft
  execs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$out" | grep -oE '[0-9]+$' | tail -n 1)
  cov=$(grep -oE 'cov: [0-9]+' "$out" | tail -n 1 | grep -oE '[0-9]+')
  ft=$(grep -oE 'ft: [0-9]+' "$out" | tail -n 1 | grep -oE '[0-9]+')
  local found
  found=$(find "$findings" -type f | wc -l)
  # Minimise into a fresh folder, then replace the committed corpus with it.
  local merged="$build/merged/$name"
  rm -rf "$merged"; mkdir -p "$merged"
  nice -n 19 "$build/fuzz/fuzz_$name" -merge=1 -timeout=20 -rss_limit_mb=3072 "$merged" "$work" \
    >"$build/logs/$name.merge.txt" 2>&1 || true
  if [ "$(find "$merged" -type f | wc -l)" -gt 0 ]; then
    # The folder's README and the named regression cases of fixed findings
    # stay whatever the minimisation keeps.
    local keep="$build/keep/$name"
    rm -rf "$keep"; mkdir -p "$keep"
    find "$top/fuzz/corpus/$name" -maxdepth 1 -type f \( -name 'README*' -o -name 'regression-*' \) \
      -exec cp {} "$keep/" \;
    rm -rf "$top/fuzz/corpus/$name"; mkdir -p "$top/fuzz/corpus/$name"
    cp "$merged"/* "$top/fuzz/corpus/$name/"
    cp -r "$keep/." "$top/fuzz/corpus/$name/"
  fi
  printf '%s\texecutions=%s\tseconds=%s\tcov=%s\tft=%s\tfindings=%s\texit=%s\tcorpus=%s\n' \
    "$name" "${execs:-?}" "$spent" "${cov:-?}" "${ft:-?}" "$found" "$status" \
    "$(find "$top/fuzz/corpus/$name" -type f | wc -l)" | tee -a "$log"
}

export -f run_one
export build top runs seconds log
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {}
