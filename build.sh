#!/usr/bin/env bash
# Builds and runs nativehost. Usage:
#   ./build.sh run [runner options]   build the runner and run it with the demo module
#   ./build.sh test                   build everything and run the tests and benchmarks
#   ./build.sh sanitize               build with the sanitizers and run the tests there
#   ./build.sh fuzz [SECONDS]         fuzz the boundary and the readers on all cores (default 600 s)
# Each step installs the Debian packages it needs (packages.txt) when they are missing.
# NH_WERROR=ON in the environment builds the project's own code with -Werror (.ci/run sets it).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

need_packages() { # $@: the steps whose packages are needed
  local missing=() step name
  while read -r step name _; do
    [[ -z "$step" || "$step" == \#* ]] && continue
    [[ " $* " == *" $step "* ]] || continue
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' || missing+=("$name")
  done < packages.txt
  [[ ${#missing[@]} -eq 0 ]] && return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "nativehost needs these Debian packages: ${missing[*]}" >&2
    echo "Install them as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

build_preset() { # $1: preset, rest: targets
  local preset=$1; shift
  cmake --preset "$preset" ${NH_WERROR:+-DNH_WERROR="$NH_WERROR"} >/dev/null
  cmake --build --preset "$preset" ${1:+--target "$@"}
}

jobs=$(nproc)
case "${1:-}" in
  run)
    shift
    need_packages build
    build_preset runner nativehost game
    exec build/runner/nativehost --module build/runner/libgame.so --tap 60:960,540 --scene "$@"
    ;;
  test)
    need_packages build test
    build_preset default
    ctest --preset default -j "$jobs" -LE bench
    # The benchmarks one at a time (each compares against its baseline in the same process); one
    # over its limit runs again in a new process, up to three in all, as a process's memory layout
    # alone can move a ratio.
    ctest --preset default -L bench --repeat until-pass:3
    ;;
  sanitize)
    need_packages build test
    build_preset sanitize
    ctest --preset sanitize -j "$jobs"
    # Every test program once more as one process, its cases in a shuffled order: state one case
    # leaves behind, or a case that needs another's, fails here. The order is the same in every
    # run unless NH_SHUFFLE_SEED names another (0: a new one each time, printed in the log).
    find build/sanitize/tests -name '*_tests' -type f -executable | sort |
      NH_SHUFFLE_SEED=${NH_SHUFFLE_SEED:-1} xargs -P "$jobs" -I{} sh -c 'cd "$(dirname "$1")" &&
        "./$(basename "$1")" --gtest_shuffle --gtest_random_seed="$NH_SHUFFLE_SEED" >"$(basename "$1").whole.log" 2>&1 ||
        { echo "$1 failed as one shuffled process:"; grep -m1 "seed of" "$(basename "$1").whole.log"; tail -n 40 "$(basename "$1").whole.log"; exit 255; }' _ {}
    echo "sanitize: every test program passed as one shuffled process"
    ;;
  fuzz)
    seconds=${2:-600}
    [[ "$seconds" =~ ^[0-9]+$ ]] || { echo "fuzz: SECONDS must be a whole number" >&2; exit 2; }
    need_packages build test
    readers=(bundle_fuzz preferences_fuzz image_fuzz settings_fuzz url_response_fuzz url_wire_fuzz model_fuzz)
    build_preset sanitize boundary_fuzz boundary_fuzz_corpus boundary_fuzz_replay "${readers[@]}" \
      $(printf '%s_corpus ' "${readers[@]}")
    run=build/sanitize/fuzz
    mkdir -p "$run/corpus" "$run/findings"
    # The boundary fuzzer on half the cores, the reader fuzzers (tests/fuzz/readers) on the rest.
    share=$(( jobs / (2 * ${#readers[@]}) > 0 ? jobs / (2 * ${#readers[@]}) : 1 ))
    for reader in "${readers[@]}"; do
      mkdir -p "$run/$reader/corpus" "$run/$reader/findings"
      ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        build/sanitize/tests/fuzz/readers/$reader -fork="$share" -ignore_crashes=1 -max_total_time="$seconds" \
          -entropic=0 -detect_leaks=0 -timeout=30 -rss_limit_mb=2048 -max_len=65536 \
          -artifact_prefix="$run/$reader/findings/" "$run/$reader/corpus" \
          "build/sanitize/tests/fuzz/readers/seeds/$reader" > "$run/$reader/log.txt" 2>&1 &
    done
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      build/sanitize/tests/fuzz/boundary_fuzz -fork="$(( jobs / 2 > 0 ? jobs / 2 : 1 ))" -ignore_crashes=1 \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 -artifact_prefix="$run/findings/" \
        "$run/corpus" build/sanitize/tests/fuzz/seeds || true
    wait
    found=$(find "$run/findings" -type f | wc -l)
    echo "fuzz: corpus in $run/corpus, $found finding(s) in $run/findings"
    for reader in "${readers[@]}"; do
      n=$(find "$run/$reader/findings" -type f | wc -l)
      echo "fuzz: $reader: corpus in $run/$reader/corpus, $n finding(s) in $run/$reader/findings"
      found=$(( found + n ))
    done
    [[ "$found" -eq 0 ]]
    ;;
  *)
    sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
    ;;
esac
