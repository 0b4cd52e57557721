// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "rundisplay.h"

#include "facepainter.h"
#include "quitonsignal.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFontDatabase>
#include <QIcon>
#include <QPixmap>
#include <QResource>

#include <cstdio>
#include <cstdlib>

namespace {

// The face's three styles of the bundled font; the other files under :/fonts are its licence.
constexpr const char* faceFontFiles[] = {":/fonts/LiberationSansNarrow-Regular.ttf",
                                         ":/fonts/LiberationSansNarrow-Bold.ttf",
                                         ":/fonts/LiberationSansNarrow-BoldItalic.ttf"};

// The font straight from the program's own pages: loading it by file name would copy it onto
// the heap twice, once for the font database and once for the text engine.
QByteArray fontData(const char* path)
{
    const QResource font(QString::fromLatin1(path));
    if (font.compressionAlgorithm() != QResource::NoCompression)
        return font.uncompressedData();
    return QByteArray::fromRawData(reinterpret_cast<const char*>(font.data()), font.size());
}

// The icon at the sizes title bars and task bars draw. The installed package puts every size, up
// to 256 px, into the desktop's icon theme, where docks and menus find it through the menu entry
// the window's desktop name ties it to. Decoding the large ones here, or loading the theme
// machinery to look them up, would cost the display about 1 MB of its own memory.
constexpr const char* iconFiles[] = {":/icon16.png", ":/icon32.png", ":/icon48.png"};

// The name under which the package installs the menu entry and the icon in the desktop's theme.
constexpr QLatin1StringView desktopName{DIAL_APP_ID};

} // namespace

void loadFaceResources()
{
    // The resources live in a static library: register them explicitly.
    Q_INIT_RESOURCE(resources);
    for (const char* file : faceFontFiles)
        QFontDatabase::addApplicationFontFromData(fontData(file));
    // Every size is drawn on its own; the window system picks the one it needs.
    QIcon bundled;
    for (const char* file : iconFiles)
        bundled.addPixmap(QPixmap::fromImage(facepaint::readPng(QString::fromLatin1(file))));
    // The desktop name ties the running window to its menu entry, so the task bar shows the same
    // name and icon.
    QGuiApplication::setDesktopFileName(desktopName);
    QApplication::setWindowIcon(bundled);
}

int runDisplay(int argc, char* argv[], PortSearch port)
{
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(DIAL_VERSION));
    QCommandLineParser options;
    options.setApplicationDescription(
        QApplication::translate("main", "Shows a transceiver's frequency, VFO and mode on a band "
                                        "dial."));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption server(
        QStringLiteral("server"),
        QApplication::translate("main",
                                "Read the radio through the rig server (rigctld or flrig) at "
                                "HOST[:PORT], and open no serial device."),
        QStringLiteral("HOST[:PORT]"));
    options.addOption(server);
    options.process(app); // --help and --version end the program here
    std::vector<ServerAddress> servers = defaultServers();
    const bool named = options.isSet(server);
    if (named) {
        servers = serversAt(options.value(server).toStdString());
        if (servers.empty()) {
            std::fprintf(
                stderr, "%s\n",
                qPrintable(QApplication::translate("main", "--server: no host, or no port, in "
                                                           "\"%1\"; give HOST or HOST:PORT")
                               .arg(options.value(server))));
            return EXIT_FAILURE; // as for an option the parser does not know
        }
    }
    loadFaceResources();
    DisplayProgram display(std::move(port), std::move(servers), named);
    // In place before Load starts the polling, so an ending signal at any moment ends the program
    // as Exit does, with the port released.
    const QuitOnSignal quitOnSignal(display.window);
    display.window.load();
    display.window.show();
    return QApplication::exec();
}
