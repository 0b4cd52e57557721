# SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# Sourced by the scripts that run the window or the simulator: helper processes started in the
# background, waited for until they say they are ready, and stopped on the way out.

# await_line PID FILE WHAT: waits until the background process PID, whose standard output goes
# to FILE, has written a whole line there, and sets `line` to it. Ends the calling script with a
# message naming WHAT if the process exits first or says nothing for 10 seconds.
await_line() {
    local pid=$1 file=$2 what=$3 attempt status
    for attempt in $(seq 100); do
        if [ -s "$file" ] && [ -z "$(tail -c 1 "$file")" ]; then
            line=$(head -n 1 "$file")
            return 0
        fi
        if ! kill -0 "$pid" 2>/dev/null; then
            status=0
            wait "$pid" || status=$?
            echo "$0: $what exited (status $status) before it was ready" >&2
            exit 1
        fi
        sleep 0.1
    done
    echo "$0: $what was not ready within 10 seconds" >&2
    exit 1
}

# start_radiosim BUILD LINK [OPTION...]: starts the radio simulator of the build tree BUILD on a
# pseudo-terminal linked at LINK, sets `simulator` to its process id and returns once its line is
# up ("ready LINK").
start_radiosim() {
    local build=$1 link=$2 said
    shift 2
    said="$build/radiosim.ready"
    rm -f "$said"
    "$build/tools/radiosim/radiosim" --link "$link" "$@" >"$said" &
    simulator=$!
    await_line "$simulator" "$said" "the radio simulator"
    if [ "$line" != "ready $link" ]; then
        echo "$0: the radio simulator said \"$line\" instead of bringing up $link" >&2
        exit 1
    fi
}

# start_xvfb FILE [SCREEN]: starts a virtual X server on a free display (SCREEN is its size and
# depth, 1280x1024x24 unless given), sets `xserver` to its process id and exports DISPLAY once it
# accepts clients. The server writes its display number to FILE and its messages to FILE.log.
start_xvfb() {
    local said=$1 screen=${2:-1280x1024x24}
    rm -f "$said"
    Xvfb -displayfd 1 -screen 0 "$screen" -nolisten tcp >"$said" 2>"$said.log" &
    xserver=$!
    await_line "$xserver" "$said" "the X server"
    export DISPLAY=":$line"
}

# stop_processes PID...: ends each background process that still runs; empty ids are skipped.
stop_processes() {
    local pid
    for pid in "$@"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
}
