# SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# Toolchain file: the display for 64-bit ARM (a Raspberry Pi with a 64-bit system, any Debian
# arm64), built on a Debian amd64 machine with Debian's multiarch, as scripts/check-arm64 does:
#   cmake -S . -B build-arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# It needs crossbuild-essential-arm64, the build's -dev packages as :arm64 (qt6-base-dev:arm64
# ...) and the build machine's own qt6-base-dev-tools; qemu-user-static to run the tests.
#
# There is no sysroot: Debian's cross compiler looks in the arm64 multiarch folders itself, and
# CMake finds the arm64 Qt by the compiler's library architecture. Qt's arm64 CMake files name
# moc and rcc in /usr/lib/qt6/libexec, which qt6-base-dev-tools (Multi-Arch: foreign) fills with
# the build machine's programs, so the code generators run natively.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Programs the build and its tests run (xvfb-run, the packaging tools) are the build machine's;
# libraries, headers and CMake packages are the arm64 ones.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# CTest runs each arm64 test program under user-mode QEMU, which needs no binfmt registration;
# the tests see DIAL_EMULATOR set (tests/CMakeLists.txt) and the programs they start go through
# it too (cmake/programs.cmake).
find_program(DIAL_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(DIAL_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${DIAL_QEMU_AARCH64})
endif()
