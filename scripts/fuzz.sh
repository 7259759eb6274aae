#!/usr/bin/env bash
# Builds the fuzzers of the level texts and of the replay files (clang, with the address and
# undefined-behaviour sanitizers) and runs them for SECONDS of wall time together (60 by default:
# two thirds for the level texts, seeded with every built-in one, a third for the replay files,
# seeded with real recordings and one of every kind of entry). Fails on any crash, leak, hang (10 s
# for one input), memory blow-up or sanitizer report; the input that caused it is left in
# build/fuzz/artifacts/ (level texts) or build/fuzz/replay-artifacts/.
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
cmake --build "$build" --target twinfall_level_fuzz twinfall_replay_fuzz twinfall_fuzz_seeds
rm -rf "$build/seeds" "$build/replay-seeds"
"$build/tests/fuzz/twinfall_fuzz_seeds" "$build/seeds" "$build/replay-seeds"
cp tests/fuzz/replays/*.twr "$build/replay-seeds/"
mkdir -p "$build/corpus" "$build/artifacts" "$build/replay-corpus" "$build/replay-artifacts"
export ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
replay_seconds=$((seconds / 3))
level_seconds=$((seconds - replay_seconds))
# New inputs go to the first folder, which is kept between runs so that each run goes further.
"$build/tests/fuzz/twinfall_level_fuzz" -max_total_time="$level_seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=16384 -dict=tests/fuzz/level.dict -artifact_prefix="$build/artifacts/" -print_final_stats=1 \
  "$@" "$build/corpus" "$build/seeds"
[ "$replay_seconds" -gt 0 ] || exit 0
exec "$build/tests/fuzz/twinfall_replay_fuzz" -max_total_time="$replay_seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=4096 -artifact_prefix="$build/replay-artifacts/" -print_final_stats=1 \
  "$@" "$build/replay-corpus" "$build/replay-seeds"
