// Draws the program's icon: a plain window seen in perspective, turned away to the right, with a
// white body, a cyan title bar, a black outline and a grey shadow. Each size is set pixel by pixel
// from its own hand-placed edges, without antialiasing and in a handful of the classic 16
// colours, so that even the 16-pixel title-bar icon stays sharp instead of a scaled-down blur.
//
// Usage: makeicon <output directory>   (writes icon16.png and icon32.png; the committed copies are
// in resources/)

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QList>

#include <cmath>
#include <cstdio>

namespace {

constexpr QRgb transparent = qRgba(0, 0, 0, 0);
constexpr QRgb black = qRgb(0, 0, 0);
constexpr QRgb grey = qRgb(128, 128, 128);
constexpr QRgb cyan = qRgb(0, 255, 255);
constexpr QRgb white = qRgb(255, 255, 255);

// One icon size, in pixels. The window's left and right edges are vertical; its top edge, the
// lower edge of its title bar and its bottom edge run from the left edge to the right edge and
// close in towards each other, because the right edge is the farther one.
struct IconGeometry
{
    int size;
    int left;
    int right;
    int topAtLeft, topAtRight;
    int titleAtLeft, titleAtRight; // the line under the title bar
    int bottomAtLeft, bottomAtRight;
    int shadowOffset; // down and to the right
    const char* fileName;
};

constexpr IconGeometry icons[] = {
    {32, 2, 25, 3, 8, 9, 12, 27, 22, 3, "icon32.png"},
    {16, 1, 12, 1, 3, 5, 6, 13, 11, 2, "icon16.png"},
};

// Row of an edge in column x, interpolated between its rows at the left and right edges and
// rounded to a whole pixel; each column gets exactly one pixel of the edge, so the slanted
// lines come out as clean one-pixel steps.
int rowAt(const IconGeometry& g, int x, int atLeft, int atRight)
{
    const double t = static_cast<double>(x - g.left) / (g.right - g.left);
    return static_cast<int>(std::lround(atLeft + t * (atRight - atLeft)));
}

void fillColumn(QImage& image, int x, int fromRow, int toRow, QRgb colour)
{
    for (int y = fromRow; y <= toRow; ++y)
        image.setPixel(x, y, colour);
}

QImage drawIcon(const IconGeometry& g)
{
    QImage image(g.size, g.size, QImage::Format_ARGB32);
    image.fill(transparent);

    // Shadow first: the window's outline shifted down and to the right, of which the window
    // then covers all but the part below and to the right of it.
    for (int x = g.left; x <= g.right; ++x)
        fillColumn(image, x + g.shadowOffset,
                   rowAt(g, x, g.topAtLeft, g.topAtRight) + g.shadowOffset,
                   rowAt(g, x, g.bottomAtLeft, g.bottomAtRight) + g.shadowOffset, grey);

    for (int x = g.left; x <= g.right; ++x) {
        const int top = rowAt(g, x, g.topAtLeft, g.topAtRight);
        const int title = rowAt(g, x, g.titleAtLeft, g.titleAtRight);
        const int bottom = rowAt(g, x, g.bottomAtLeft, g.bottomAtRight);
        if (x == g.left || x == g.right) {
            fillColumn(image, x, top, bottom, black);
            continue;
        }
        image.setPixel(x, top, black);
        fillColumn(image, x, top + 1, title - 1, cyan);
        image.setPixel(x, title, black);
        fillColumn(image, x, title + 1, bottom - 1, white);
        image.setPixel(x, bottom, black);
    }

    // Store as a palette image of the few colours used: exact colours, tiny file.
    const QList<QRgb> palette{transparent, black, grey, cyan, white};
    return image.convertToFormat(QImage::Format_Indexed8, palette,
                                 Qt::ThresholdDither | Qt::AvoidDither);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeicon <output directory>\n");
        return 2;
    }

    const QDir outDir(QString::fromLocal8Bit(argv[1]));
    for (const IconGeometry& geometry : icons) {
        const QString path = outDir.filePath(QString::fromLatin1(geometry.fileName));
        if (!drawIcon(geometry).save(path, "PNG")) {
            std::fprintf(stderr, "makeicon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
