#!/usr/bin/env bash
# Builds the level-text fuzzer (clang, with the address and undefined-behaviour sanitizers) and runs
# it for SECONDS of wall time (60 by default), seeded with every built-in level text. Fails on any
# crash, leak, hang (10 s for one input), memory blow-up or sanitizer report; the input that caused
# it is left in build/fuzz/artifacts/.
# Usage: scripts/fuzz.sh [SECONDS] [extra libFuzzer flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
build=build/fuzz
scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTWINFALL_WERROR=ON \
  -DTWINFALL_FUZZ=ON -DTWINFALL_SANITIZE=ON -DTWINFALL_BUILD_TESTS=OFF -DTWINFALL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target twinfall_level_fuzz twinfall_fuzz_seeds
rm -rf "$build/seeds"
"$build/tests/fuzz/twinfall_fuzz_seeds" "$build/seeds"
mkdir -p "$build/corpus" "$build/artifacts"
export ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# New inputs go to the first folder, which is kept between runs so that each run goes further.
exec "$build/tests/fuzz/twinfall_level_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=16384 -dict=tests/fuzz/level.dict -artifact_prefix="$build/artifacts/" -print_final_stats=1 \
  "$@" "$build/corpus" "$build/seeds"
