#!/usr/bin/env bash
# Peak memory of the runner over a long run of an idle module: the peak after 100,000 frames must
# stay within 1 MiB of the peak after 1,000 frames (nothing per frame may pile up).
#
# Usage: bench/runner_peak_memory.sh [NATIVEHOST [MODULE]]
#   NATIVEHOST  the runner (default: build/runner/nativehost, built by ./build.sh run)
#   MODULE      the module to run (default: the demo module next to the runner)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

runner=${1:-build/runner/nativehost}
module=${2:-$(dirname "$runner")/libgame.so}
limit_kib=1024

if [[ ! -x "$runner" ]]; then
  echo "runner_peak_memory: no runner at $runner (build it with ./build.sh run or cmake --preset runner)" >&2
  exit 2
fi

peak_kib() { # $1: frames; prints the peak resident set size in KiB
  local out
  out=$(mktemp)
  /usr/bin/time -f '%M' -o "$out" "$runner" --module "$module" --frames "$1" >/dev/null
  tail -n 1 "$out"
  rm -f "$out"
}

short=$(peak_kib 1000)
long=$(peak_kib 100000)
growth=$((long - short))
echo "peak after 1,000 frames: ${short} KiB; after 100,000 frames: ${long} KiB; growth ${growth} KiB (limit ${limit_kib} KiB)"
if (( growth > limit_kib )); then
  echo "runner_peak_memory: the runner's peak memory grows with the frames" >&2
  exit 1
fi
