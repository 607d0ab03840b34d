#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
set -euo pipefail

packages=(cmake ninja-build g++ ccache pkg-config
          nlohmann-json3-dev libsqlite3-dev librecast-dev libcli11-dev
          libfmt-dev libglm-dev libxxhash-dev libmimalloc-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
          clang libclang-rt-14-dev)  # clang and its libFuzzer runtime: the fuzz preset

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all build packages are installed"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages: ${missing[*]}"
  echo "setup: run: sudo apt-get update && sudo apt-get install -y ${missing[*]}"
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
