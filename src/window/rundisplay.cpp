#include "rundisplay.h"

#include "dialwindow.h"
#include "pollworker.h"
#include "posixserialline.h"

#include <QApplication>
#include <QDirIterator>
#include <QFontDatabase>
#include <QIcon>

void loadFaceResources()
{
    // The resources live in a static library: register them explicitly.
    Q_INIT_RESOURCE(resources);
    QDirIterator fonts(QStringLiteral(":/fonts"), {QStringLiteral("*.ttf")});
    while (fonts.hasNext())
        QFontDatabase::addApplicationFont(fonts.next());
    QIcon icon;
    icon.addFile(QStringLiteral(":/icon16.png"));
    icon.addFile(QStringLiteral(":/icon32.png"));
    QApplication::setWindowIcon(icon);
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
