#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game.
# Usage: scripts/play.sh [twinfall options...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
# Only the game: the tests and benchmarks are for scripts/test.sh.
cmake --build --preset release --target twinfall
exec build/release/app/twinfall "$@"
