#include "rundisplay.h"

#include "dialwindow.h"
#include "pollworker.h"
#include "posixserialline.h"

#include <QApplication>
#include <QDirIterator>
#include <QFontDatabase>
#include <QIcon>

namespace {

// The name under which the package installs the menu entry and the icon in the desktop's theme.
constexpr QLatin1StringView desktopName{"org.example.TransceiverDisplay"};

} // namespace

void loadFaceResources()
{
    // The resources live in a static library: register them explicitly.
    Q_INIT_RESOURCE(resources);
    QDirIterator fonts(QStringLiteral(":/fonts"), {QStringLiteral("*.ttf")});
    while (fonts.hasNext())
        QFontDatabase::addApplicationFont(fonts.next());
    // Every size is drawn on its own; the window system picks the one it needs.
    QIcon bundled;
    QDirIterator icons(QStringLiteral(":/"), {QStringLiteral("icon*.png")});
    while (icons.hasNext())
        bundled.addFile(icons.next());
    // The desktop name ties the running window to its menu entry, so the task bar shows the same
    // name and icon; the title bar takes the theme's icon of that name (the bundled pictures once
    // the package is installed, or an icon theme's own drawing), else the bundled one.
    QGuiApplication::setDesktopFileName(desktopName);
    QApplication::setWindowIcon(QIcon::fromTheme(desktopName, bundled));
}

int runDisplay(int argc, char* argv[], const char* device)
{
    QApplication app(argc, argv);
    loadFaceResources();
    PosixSerialLine line(device);
    PollWorker polling(line);
    DialWindow window(line, polling);
    window.load();
    window.show();
    return QApplication::exec();
}
