#!/usr/bin/env bash
# Makes the Debian package build-package/sandsynlighed_<version>_<arch>.deb: installs what packing
# needs, builds the program with Debian's compiler flags (hardening included) and runs CPack.
#   sudo apt-get install ./build-package/sandsynlighed_*.deb    installs it
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh package
dir=build-package

# Files and folders in the package get their modes from the build; 022 keeps them those Debian
# expects whatever the caller's umask.
umask 022
# Build type None adds no flags of its own, so Debian's are the whole set, as in Debian's own
# package builds. They are read only when the folder is first configured.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
CFLAGS="$(dpkg-buildflags --get CFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CFLAGS CXXFLAGS LDFLAGS
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
    -DSANDSYNLIGHED_BENCH=OFF -DSANDSYNLIGHED_FUZZ=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" --target sandsynlighed
rm -f "$dir"/sandsynlighed_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb="$(ls "$dir"/sandsynlighed_*.deb)"
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends
