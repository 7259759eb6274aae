#!/usr/bin/env bash
# Regenerates the built-in levels and their table.
#   1. builds the level authoring tool, which designs candidate levels, plays each with the
#      autopilot and writes the chosen ones to game/core/data/GameObjects*.cpp;
#   2. builds the game with them and plays every level with `twinfall --check-levels`; the table it
#      prints becomes docs/levels.md.
# The same seed writes the same files. Exits non-zero when a level fails the check.
# Usage: scripts/make-levels.sh [seed]          (BUILD_DIR=... to build elsewhere than build/levels)
set -euo pipefail
cd "$(dirname "$0")/.."
seed="${1:-2024}"
build="${BUILD_DIR:-build/levels}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target twinfall_levels
"$build/tools/twinfall_levels" --out game/core/data --seed "$seed"
cmake --build "$build" --target twinfall
status=0
"$build/app/twinfall" --check-levels >"$build/check-levels.txt" || status=$?
{
  echo "<!-- Written by scripts/make-levels.sh from the output of twinfall --check-levels. -->"
  echo
  sed -n '/^## Built-in levels/,$p' "$build/check-levels.txt"
} >docs/levels.md
grep -E '^[0-9]+ levels checked' "$build/check-levels.txt"
exit "$status"
