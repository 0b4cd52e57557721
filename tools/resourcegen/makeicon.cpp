// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Draws the program's icon: a plain window seen in perspective, turned away to the right, with a
// white body, a cyan title bar, a black outline and a grey shadow. Each size is set pixel by pixel
// from its own hand-placed edges, without antialiasing and in a handful of the classic 16
// colours, so that even the 16-pixel title-bar icon stays sharp instead of a scaled-down blur,
// and the 256-pixel one a menu shows has whole-pixel lines instead of a blown-up staircase.
//
// Usage: makeicon <output directory>   (writes icon16.png to icon256.png; the committed copies are
// in resources/)

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QList>

#include <algorithm>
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
// close in towards each other, because the right edge is the farther one. Every edge is given by
// its first column or row; a line runs `line` pixels from there, to the right or downwards.
struct IconGeometry
{
    int size;
    int left;
    int right;
    int topAtLeft, topAtRight;
    int titleAtLeft, titleAtRight; // the line under the title bar
    int bottomAtLeft, bottomAtRight;
    int shadowOffset; // down and to the right
    int line;         // width of the outline
    const char* fileName;
};

// The sizes of the desktop's icon theme. From 48 pixels up the outline thickens with the size,
// so that the icon keeps the weight it has at 32 pixels.
constexpr IconGeometry icons[] = {
    {16, 1, 12, 1, 3, 5, 6, 13, 11, 2, 1, "icon16.png"},
    {32, 2, 25, 3, 8, 9, 12, 27, 22, 3, 1, "icon32.png"},
    {48, 3, 37, 5, 12, 14, 18, 40, 33, 4, 2, "icon48.png"},
    {64, 4, 50, 6, 16, 18, 24, 54, 44, 6, 2, "icon64.png"},
    {128, 8, 100, 12, 32, 36, 48, 108, 88, 12, 4, "icon128.png"},
    {256, 16, 200, 24, 64, 72, 96, 216, 176, 24, 8, "icon256.png"},
};

// Row of an edge in column x, interpolated between its rows at the left and right edges and
// rounded to a whole pixel; each column gets exactly `line` pixels of the edge, so the slanted
// lines come out as clean steps. Columns of the right edge's own width take its rows.
int rowAt(const IconGeometry& g, int x, int atLeft, int atRight)
{
    const double t = static_cast<double>(std::min(x, g.right) - g.left) / (g.right - g.left);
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
    const int lastColumn = g.right + g.line - 1;

    // Shadow first: the window's outline shifted down and to the right, of which the window
    // then covers all but the part below and to the right of it.
    for (int x = g.left; x <= lastColumn; ++x)
        fillColumn(
            image, x + g.shadowOffset, rowAt(g, x, g.topAtLeft, g.topAtRight) + g.shadowOffset,
            rowAt(g, x, g.bottomAtLeft, g.bottomAtRight) + g.line - 1 + g.shadowOffset, grey);

    for (int x = g.left; x <= lastColumn; ++x) {
        const int top = rowAt(g, x, g.topAtLeft, g.topAtRight);
        const int title = rowAt(g, x, g.titleAtLeft, g.titleAtRight);
        const int bottom = rowAt(g, x, g.bottomAtLeft, g.bottomAtRight);
        if (x < g.left + g.line || x >= g.right) {
            fillColumn(image, x, top, bottom + g.line - 1, black);
            continue;
        }
        fillColumn(image, x, top, top + g.line - 1, black);
        fillColumn(image, x, top + g.line, title - 1, cyan);
        fillColumn(image, x, title, title + g.line - 1, black);
        fillColumn(image, x, title + g.line, bottom - 1, white);
        fillColumn(image, x, bottom, bottom + g.line - 1, black);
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
