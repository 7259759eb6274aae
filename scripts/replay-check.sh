#!/usr/bin/env bash
# Records RUNS headless runs of different seeds at 30, 60, 144 and a varying number of frames a
# second, and re-simulates each at another rate, expecting every replay to match its file (exit
# status 0, "matches":true). Every fifth run nobody plays, so that lives are lost and the run ends.
# Given two programs (a GCC and a clang build, say), each run is recorded by one and replayed by
# the other, turn about. Prints a line for each mismatch, then "N passed, N failed".
# Usage: scripts/replay-check.sh [RUNS] [SECONDS] [PROGRAM [OTHER-PROGRAM]]
#        (100 runs of 120 s by default, build/release/app/twinfall)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-100}"
seconds="${2:-120}"
first="${3:-build/release/app/twinfall}"
second="${4:-$first}"
for p in "$first" "$second"; do
  [ -x "$p" ] || { echo "replay-check.sh: no program at $p" >&2; exit 2; }
done
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
rates=(30 60 144 vary)
passed=0 failed=0
for ((i = 1; i <= runs; ++i)); do
  seed=$((i * 7919 + 1))
  record_rate=${rates[$((i % 4))]}
  replay_rate=${rates[$(((i + 1 + i / 4) % 4))]}
  recorder="$first" replayer="$second"
  if ((i % 2 == 0)); then recorder="$second" replayer="$first"; fi
  file="$scratch/run-$i.twr"
  if ((i % 5 == 0)); then
    play=(--scene GameScene --seconds "$seconds")  # nobody plays
  else
    play=(--autoplay --seconds "$seconds")
  fi
  if ! "$recorder" --headless "${play[@]}" --seed "$seed" --refresh "$record_rate" --record "$file" \
      >"$scratch/record.out" 2>"$scratch/record.err"; then
    echo "run $i (seed $seed): recording failed: $(tail -n 1 "$scratch/record.err")"
    failed=$((failed + 1))
    continue
  fi
  if "$replayer" --headless --replay "$file" --refresh "$replay_rate" >"$scratch/replay.out" 2>"$scratch/replay.err" &&
      grep -q '"matches":true' "$scratch/replay.out"; then
    passed=$((passed + 1))
  else
    echo "run $i (seed $seed, ${play[0]}, recorded at $record_rate by $recorder, replayed at $replay_rate by $replayer):"
    echo "  recorded: $(grep '^{' "$scratch/record.out" | tail -n 1)"
    echo "  replayed: $(tail -n 1 "$scratch/replay.out") $(tail -n 1 "$scratch/replay.err")"
    failed=$((failed + 1))
  fi
done
echo "replays: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
