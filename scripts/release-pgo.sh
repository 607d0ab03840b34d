#!/usr/bin/env bash
# Builds the release binaries with profile feedback and link-time optimisation, into
# build/release-pgo: an instrumented build plays the shipped worlds headless, and the optimised
# build uses what those runs counted (which way branches go, which code is hot and which is rare)
# to inline across the whole program and lay out the frame's code. Same results as the plain
# release build, frame for frame; only faster.
#   scripts/release-pgo.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
profile=build/profile

rm -rf "$profile"
cmake --preset profile-train
cmake --build --preset profile-train -j "$jobs"

saves=$(mktemp -d)
trap 'rm -rf "$saves"' EXIT
# Each run from a new save; --strict fails the build on any error a run logs.
play() {
  local name=$1
  shift
  echo "profile run $name: $*"
  build/profile-train/app/antcolony run --save "$saves/$name.sqlite" --strict "$@" > "$saves/$name.txt" 2>&1 ||
    { tail -n 20 "$saves/$name.txt"; echo "profile run $name failed"; exit 1; }
}
play game --scene Game --frames 36000 --food-per-minute 60 --auto-play --auto-unlock
play game-upgrades --scene Game --frames 7200 --food-per-minute 600 --upgrade work --watch-reward-ads
play game-travel --scene Game --frames 7200 --food-per-minute 600 --auto-unlock --travel next
play game2 --scene Game2 --frames 36000 --food-per-minute 200 --auto-play --auto-unlock
play game3 --scene Game3 --frames 36000 --food-per-minute 200 --auto-play
play game4 --scene Game4 --frames 18000 --food-per-minute 200 --auto-play
play game5 --scene Game5 --frames 18000 --food-per-minute 200 --auto-play
play battle --scene Battle --frames 7200
play start-up --frames 3600

cmake --preset release-pgo
cmake --build --preset release-pgo -j "$jobs"
