# SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# Sourced by the scripts: running a command as root, asking dpkg what is installed, and the
# packages whose names differ between the Debian releases the project builds on (12 and 13).

# "${as_root[@]}" COMMAND...: runs the command as root: directly for root, through sudo for
# another user. A prefix rather than a function, so that a command started in the background
# through it is the process whose id $! gives.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi

# apt_get ARGUMENT...: apt-get as root, asking no questions.
apt_get() {
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@"
}

# package_installed PACKAGE: whether dpkg has the package installed.
package_installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# debian_release: the code name of the running Debian release (bookworm, trixie, ...).
debian_release() {
    (
        . /etc/os-release
        echo "${VERSION_CODENAME:-unknown}"
    )
}

# fuzz_clang_version: the version of clang, libFuzzer and clang's runtime that the fuzzer is built
# with. Each release carries its own; an unknown release gets the newer one.
fuzz_clang_version() {
    case "$(debian_release)" in
    bookworm) echo 14 ;;
    *) echo 19 ;;
    esac
}
