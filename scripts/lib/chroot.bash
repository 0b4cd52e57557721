# SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# Sourced by the scripts that check the project on a fresh Debian made with debootstrap
# (scripts/check-debian, scripts/check-arm64): the mirror, the system made anew with the
# packages of earlier runs kept, what is mounted in it, and commands run inside. As root.
# The caller sets `root`, the system's folder, before calling any of these.

# The Debian mirror this machine's own package sources name, in either format of sources file.
host_mirror() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
        /etc/apt/sources.list.d/*.sources; do
        if [ -f "$file" ]; then cat "$file"; fi
    done | awk '$1 == "deb" || $1 == "URIs:" {
                    for (i = 2; i <= NF && !found; i++)
                        if ($i ~ /^https?:\/\/.*\/debian\/?$/) { print $i; found = 1 }
                }'
}

# debian_mirror: DEBIAN_MIRROR, else this machine's mirror, else Debian's own.
debian_mirror() {
    local mirror="${DEBIAN_MIRROR:-$(host_mirror)}"
    echo "${mirror:-http://deb.debian.org/debian}"
}

# Ends whatever still runs inside the system: a process left there would keep its mounts busy.
end_processes_there() {
    local pid
    for pid in /proc/[0-9]*; do
        if [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ]; then
            kill -KILL "${pid#/proc/}" 2>/dev/null || true
        fi
    done
}

# Undoes the mounts, innermost first, once nothing runs inside. Set as the EXIT trap by
# make_system, so that whatever the run mounted is unmounted however it ends.
mounts=()
unmount_all() {
    local index
    end_processes_there
    for ((index = ${#mounts[@]} - 1; index >= 0; index--)); do
        umount -R "${mounts[index]}" 2>/dev/null || umount -R -l "${mounts[index]}" || true
    done
    mounts=()
}

# mount_in TARGET MOUNT-ARGUMENT...: mounts in the system and remembers it for unmount_all.
mount_in() {
    local target="$root$1"
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    mounts+=("$target")
}

# The mounts in and on the system's folder, innermost last.
mounts_there() {
    awk -v root="$root" '$2 == root || index($2, root "/") == 1 { print $2 }' /proc/mounts | sort
}

# make_system RELEASE DEBS LOG: a minbase Debian RELEASE made anew in `root` with debootstrap,
# its packages downloaded to (and kept in) the folder DEBS, debootstrap's output in LOG; then
# mounted as a machine's system is: /proc, /sys, /dev, this machine's /tmp, and DEBS as apt's
# archive, so that what is installed inside is kept for the next run too.
make_system() {
    local release=$1 debs=$2 log=$3 mirror mounted
    mirror="$(debian_mirror)"
    trap unmount_all EXIT
    trap 'exit 1' INT TERM HUP
    # A folder left by a run that was killed before its trap ran may still have mounts in it.
    # It is removed only once none is left: one of them is this machine's /tmp.
    if [ -d "$root" ]; then
        end_processes_there
        while read -r mounted; do
            umount -R -l "$mounted" 2>/dev/null || true
        done < <(mounts_there | sort -r)
        if [ -n "$(mounts_there)" ]; then
            echo "$0: could not unmount $(mounts_there | paste -sd ' '); not removing $root" >&2
            exit 1
        fi
        rm -rf --one-file-system "$root"
    fi
    mkdir -p "$debs"

    echo "== Debian $release (minbase) from $mirror into $root"
    debootstrap --variant=minbase --cache-dir="$debs" "$release" "$root" "$mirror" \
        >"$log" 2>&1 || {
        tail -n 20 "$log"
        exit 1
    }

    cp /etc/resolv.conf "$root/etc/resolv.conf"
    # The system's root a mount of its own, as a machine's root is: unshare, which
    # scripts/check-package uses to hide the serial port, changes the propagation of / and fails
    # where it is no mount.
    mount_in "" --bind "$root"
    mount_in /proc -t proc proc
    mount_in /sys -t sysfs sys
    mount_in /dev --rbind /dev
    mount --make-rslave "$root/dev"
    mount_in /var/cache/apt/archives --bind "$debs"
    # X servers are found through sockets in the abstract namespace, which the system shares
    # with this machine, but pick a free display number by the lock files in /tmp: with this
    # machine's /tmp the X servers of the tests inside and of other users outside see one
    # another's displays.
    mount_in /tmp --bind /tmp
}

# inside COMMAND: runs a shell command in the system's project folder, as root, with the
# environment a fresh login there has.
inside() {
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c "cd /project && $1"
}
