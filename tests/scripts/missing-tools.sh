#!/usr/bin/env bash
# Runs the fuzz and sanitizer scripts where no clang++ can be found: under
# scripts/test (KV_TOOLS_REQUIRED set) each must fail, elsewhere skip. And
# scripts/test sets what the server tests and benchmarks require before any
# step that runs them.
set -u
root=$1
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
for tool in bash dirname; do
  ln -s "$(command -v "$tool")" "$bin/$tool"
done
failed=0
for script in fuzz-smoke sanitize; do
  if PATH=$bin KV_TOOLS_REQUIRED=1 "$root/scripts/$script" >/dev/null 2>&1; then
    echo "$script passes without clang++ under scripts/test"
    failed=1
  fi
  if ! env -u KV_TOOLS_REQUIRED PATH=$bin "$root/scripts/$script" >/dev/null 2>&1; then
    echo "$script fails without clang++ outside scripts/test"
    failed=1
  fi
done
first_step=$(grep -nE '^(scripts/build|timeout .*scripts/bench|scripts/fuzz-smoke|scripts/sanitize)' "$root/scripts/test" | head -1 | cut -d: -f1)
for variable in KV_TOOLS_REQUIRED KV_XMPP_REQUIRED; do
  at=$(grep -n "^export $variable=1" "$root/scripts/test" | head -1 | cut -d: -f1)
  if [ -z "$at" ] || [ "$at" -gt "$first_step" ]; then
    echo "scripts/test sets $variable only after its first step"
    failed=1
  fi
done
exit $failed
