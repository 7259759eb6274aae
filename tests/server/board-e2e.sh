#!/usr/bin/env bash
# A run the game plays reaches the board and is verified there: the real twinfall-board on a free
# loopback port and the real game, headless, joined with --board; the board is stopped at the end.
# Usage: board-e2e.sh TWINFALL_BOARD TWINFALL
set -euo pipefail
board="$1"
game="$2"
dir="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT
"$board" --db "$dir/board.sqlite3" --listen 127.0.0.1:0 --verifiers 1 >"$dir/board.out" 2>&1 &
pid=$!
for _ in $(seq 100); do grep -q '^listening ' "$dir/board.out" && break; sleep 0.1; done
port="$(sed -n 's/^listening 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$dir/board.out")"
[ -n "$port" ] || { cat "$dir/board.out"; exit 1; }
"$game" --headless --scene GameScene --seconds 90 --board "http://127.0.0.1:$port" --data-dir "$dir/game" \
  --verbose >"$dir/game.out" 2>&1
sent="$(sed -n 's/.*Online board: a run of score \([0-9]*\) is on the board.*/\1/p' "$dir/game.out" | head -n 1)"
verified="$(sed -n 's/.*board: run [0-9]* of install [0-9a-f]* verified: score \([0-9]*\),.*/\1/p' "$dir/board.out" | head -n 1)"
if [ -z "$sent" ] || [ "$sent" != "$verified" ] || ! grep -q "Score added" "$dir/game.out"; then
  echo "--- game"; cat "$dir/game.out"; echo "--- board"; cat "$dir/board.out"
  exit 1
fi
# The next start needs no --board: the address was kept.
"$game" --headless --scene GameScene --seconds 5 --data-dir "$dir/game" --verbose >"$dir/again.out" 2>&1
grep -q "Login OK" "$dir/again.out"
if grep -q "cannot register" "$dir/again.out"; then cat "$dir/again.out"; exit 1; fi
echo "the game's run of score $sent was verified by the board on port $port"
