#!/usr/bin/env bash
# Installs, with apt-get and only where missing, what cross-building for 64-bit ARM and running
# the tests under qemu-user needs on a Debian 12 x86-64 host: the cross compiler, the arm64
# libraries as multiarch packages beside the host's own, and the host's moc, uic and rcc.
set -euo pipefail

packages=(
    cmake g++-aarch64-linux-gnu qemu-user
    qt6-base-dev-tools libboost-dev
    qt6-base-dev:arm64 libgl-dev:arm64
    libgtest-dev:arm64 libgmock-dev:arm64
)

# Runs a command as root: directly when root, through sudo otherwise.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        echo "setup-arm64: needs root (or sudo) for: $*" >&2
        exit 1
    fi
}

need_arch=0
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    need_arch=1
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$p")
    fi
done

if ((need_arch)) || ((${#missing[@]})); then
    ((need_arch)) && echo "setup-arm64: the arm64 architecture is not enabled in dpkg"
    ((${#missing[@]})) && echo "setup-arm64: missing ${missing[*]}"
    if ((need_arch)); then
        as_root dpkg --add-architecture arm64
    fi
    as_root apt-get -o DPkg::Lock::Timeout=900 update -qq
    # Both architectures of a multiarch library must be the same version, so the host's copy
    # may be upgraded along with it.
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
        --no-install-recommends "${missing[@]}"
fi
