#!/bin/sh
# Runs a command and checks its exit status and that its output (stdout and stderr) matches a pattern.
# Usage: expect.sh STATUS PATTERN COMMAND [ARGS...]
want=$1
pattern=$2
shift 2
out=$("$@" 2>&1)
got=$?
printf '%s\n' "$out"
if [ "$got" -ne "$want" ]; then
  echo "expect.sh: exit status $got, expected $want" >&2
  exit 1
fi
if ! printf '%s\n' "$out" | grep -q -e "$pattern"; then
  echo "expect.sh: output does not match: $pattern" >&2
  exit 1
fi
