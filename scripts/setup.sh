#!/usr/bin/env bash
# Installs, with apt-get and only where missing, every Debian package the build, the program,
# the tests, the benchmarks and the fuzzers need. Run as root on Debian 12.
set -euo pipefail

packages=(
    g++ make cmake pkg-config
    qt6-base-dev libgl-dev
    libgtest-dev libgmock-dev
    libboost-dev libbenchmark-dev r-mathlib
    clang libclang-rt-14-dev
    fonts-dejavu-core fonts-liberation2
    xvfb xauth x11-utils xdotool
    desktop-file-utils appstream libxml2-utils librsvg2-bin imagemagick
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        echo "setup: these packages are missing; run this script as root" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
