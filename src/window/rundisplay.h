// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "dialwindow.h"
#include "pollworker.h"
#include "portsearch.h"
#include "posixserialline.h"
#include "rigserver.h"

#include <vector>

// Loads the bundled font and icon into the application and names its desktop entry. Call once
// after QApplication exists.
void loadFaceResources();

// The display as the program builds it: the serial line, the polling thread that owns it and
// finds port 1 by `port`, or reads the radio through a rig server at one of `servers` (at those
// alone, with no serial device opened, when `serversAlone`), and the window. Load has not run
// yet. Destroyed in reverse, so the window stops the polling and the thread closes the line
// before the line goes.
struct DisplayProgram
{
    explicit DisplayProgram(PortSearch port, std::vector<ServerAddress> servers = defaultServers(),
                            bool serversAlone = false)
        : polling(
              line, [search = std::move(port)] { return search.look(); }, std::move(servers),
              serversAlone)
    {}

    PosixSerialLine line;
    PollWorker polling;
    DialWindow window{polling};
};

// The whole display program against the radio on port 1, found by `port`, or through the rig
// server its command line names (--server HOST[:PORT]): builds the window, runs Load, shows it and
// returns the event loop's exit code once the window has closed, by Exit, the close box or a
// signal to end; 1 for a command line it cannot read.
int runDisplay(int argc, char* argv[], PortSearch port);
