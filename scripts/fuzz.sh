#!/usr/bin/env bash
# Runs a fuzz target for a while:  scripts/fuzz.sh TARGET SECONDS
# TARGET is one of the targets in fuzz/ (scene, template, asset, item_save, wave_save, json_record,
# prefs_file, cbor_cache, command_line; the fuzz_ prefix may be given) or "all" for each in turn. It builds
# the fuzz preset (clang, libFuzzer, ASan + UBSan) first. Inputs that reach new code are kept in
# build/fuzz/corpus/TARGET; the checked-in fuzz/corpus/TARGET and the shipped content seed it. A
# crash, a hang (one input over 10 s) or memory over 2 GB is written to build/fuzz/findings/TARGET/
# and ends the run with a failure; add it to the tests, mend it, and keep it in fuzz/corpus/.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(scene template asset item_save wave_save json_record prefs_file cbor_cache command_line)

if [ $# -ne 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS   (TARGET: all ${targets[*]})" >&2
  exit 2
fi
name="${1#fuzz_}"
seconds="$2"
if [ "$name" = all ]; then
  selected=("${targets[@]}")
elif [[ " ${targets[*]} " == *" $name "* ]]; then
  selected=("$name")
else
  echo "fuzz: no target '$1'; the targets are: ${targets[*]}" >&2
  exit 2
fi

cmake --preset fuzz >/dev/null
build_targets=()
for t in "${selected[@]}"; do build_targets+=("fuzz_$t"); done
cmake --build build/fuzz --target "${build_targets[@]}"

# The targets' files (a content copy, store files) in memory where the machine allows: the store
# target syncs its file on every input.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

# Seeds besides the checked-in corpus: the shipped files the target reads.
seeds_of() {
  case "$1" in
    scene) echo content/scenes ;;
    template) echo content/resources ;;
    asset) echo content/resources content/settings ;;
  esac
}

for t in "${selected[@]}"; do
  corpus="build/fuzz/corpus/$t"
  findings="build/fuzz/findings/$t"
  log="build/fuzz/logs/$t.log"
  mkdir -p "$corpus" "$findings" build/fuzz/logs
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536
           -print_final_stats=1 -close_fd_mask=3 -artifact_prefix="$findings/")
  [ -n "$(seeds_of "$t")" ] && options+=(-dict=fuzz/dict/json.dict)
  echo "fuzz: $t for ${seconds} s"
  status=0
  # shellcheck disable=SC2046
  build/fuzz/fuzz/fuzz_"$t" "${options[@]}" "$corpus" "fuzz/corpus/$t" $(seeds_of "$t") >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "fuzz: $t found a fault (exit $status); the input is in $findings/, the whole log in $log" >&2
    exit 1
  fi
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log" | sed "s/^/fuzz: $t: /" || true
done
