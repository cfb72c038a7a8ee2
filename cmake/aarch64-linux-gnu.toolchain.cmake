# Cross-builds for 64-bit ARM Linux on a Debian x86-64 host with arm64 multiarch packages
# (the libraries under /usr/lib/aarch64-linux-gnu), and runs every test program under
# qemu-user. The arm64 purpose of scripts/setup.sh installs what this needs.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The arm64 dynamic loader and C library come from the multiarch libc6:arm64 in the host's own
# /lib, so qemu needs no separate root; the loader finds Qt in /usr/lib/aarch64-linux-gnu
# through the host's ld.so.conf.d.
find_program(SANDSYNLIGHED_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SANDSYNLIGHED_QEMU_AARCH64})

# Multiarch keeps both architectures under one prefix: the arm64 packages are found through
# CMAKE_LIBRARY_ARCHITECTURE, and programs run during the build are the host's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# moc, uic and rcc are host programs; Qt's arm64 CMake packages look for them, of the same
# version, under the host prefix.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# GCC notes on every std::pair<long double, long double> passed by value that its ABI changed in
# GCC 10.1; everything here is built by the one compiler, so the note says nothing.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
