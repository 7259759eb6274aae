#!/usr/bin/env bash
# Runs the board's store tests against PostgreSQL: a private cluster in a temporary folder (made by
# an unprivileged user, reached through a socket in that folder only), stopped and removed at the
# end. The same tests run against SQLite in scripts/test.sh.
# Usage: scripts/board-test.sh [debug|release|clang|sanitize]   (debug by default)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
scripts/install-deps.sh postgresql-15 libpqxx-dev
bin=/usr/lib/postgresql/15/bin
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target twinfall_server_tests

dir="$(mktemp -d /tmp/twinfall-pg.XXXXXX)"
as=()
if [ "$(id -u)" -eq 0 ]; then
  # PostgreSQL refuses to run as root.
  chown nobody "$dir"
  as=(runuser -u nobody --)
fi
cleanup() {
  "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT

if ! "${as[@]}" "$bin/initdb" -D "$dir/data" -U board --auth=trust -E UTF8 >"$dir/initdb.log" 2>&1; then
  cat "$dir/initdb.log" >&2
  exit 1
fi
if ! "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
    -o "-k $dir -c listen_addresses='' -p 5432" start >/dev/null; then
  cat "$dir/server.log" >&2
  exit 1
fi
export TWINFALL_TEST_POSTGRES="postgresql:///postgres?host=$dir&port=5432&user=board"
"build/$preset/tests/server/twinfall_server_tests" --gtest_filter='Stores/*:BoardStore*'
