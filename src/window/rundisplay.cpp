#include "rundisplay.h"

#include "facepainter.h"
#include "form1.h"
#include "posixserialline.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QPixmap>
#include <QResource>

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

} // namespace

void loadFaceResources()
{
    // The resources live in a static library: register them explicitly.
    Q_INIT_RESOURCE(resources);
    for (const char* file : faceFontFiles)
        QFontDatabase::addApplicationFontFromData(fontData(file));
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(facepaint::readPng(QStringLiteral(":/icon16.png"))));
    icon.addPixmap(QPixmap::fromImage(facepaint::readPng(QStringLiteral(":/icon32.png"))));
    QApplication::setWindowIcon(icon);
}

int runDisplay(int argc, char* argv[], const char* device)
{
    QApplication app(argc, argv);
    loadFaceResources();
    PosixSerialLine line(device);
    Form1 form(line);
    form.load();
    form.show();
    return QApplication::exec();
}
