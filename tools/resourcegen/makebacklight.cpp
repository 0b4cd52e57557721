// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Draws the dial's backlight picture: a light grey field lit from behind by three lamps, two in
// the upper half near the ends and one in the lower half in the middle. The window stretches the
// picture over the whole face, so it only has to look like soft light, not match any layout.
//
// The picture went through a JPEG at quality 90 when it was first made, and the face has shown
// those pixels since: they are kept by passing it through the same JPEG in memory. It is stored
// as a one-channel PNG, lossless, which the window reads without the JPEG library, and keeps
// in memory at one byte a pixel: the picture is grey throughout.
//
// Usage: makebacklight <output.png>   (the committed copy is resources/backlight.png)

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRadialGradient>

#include <cstdio>

namespace {

constexpr int pictureWidth = 648;
constexpr int pictureHeight = 360;
constexpr int jpegQuality = 90;

// The field between the lamps: light enough that the black captions and lines stay readable,
// dark enough that the glows show.
constexpr QColor fieldGrey{200, 200, 200};

struct Glow
{
    QPointF centre;
    double radius;
};

// Large, round glows; the outer ones overlap the picture's edges a little so the light seems to
// come from lamps behind the frame rather than from discs painted on it.
constexpr Glow glows[] = {
    {{120.0, 100.0}, 150.0}, // upper left
    {{528.0, 100.0}, 150.0}, // upper right
    {{324.0, 262.0}, 160.0}, // lower middle
};

// Gradient stops follow a smooth falloff (full white in the core, easing out to nothing at the
// rim) so the glow has no visible edge and no banded rings.
constexpr int falloffStops = 24;

double falloff(double t)
{
    const double s = t * t * (3.0 - 2.0 * t); // smoothstep
    return 1.0 - s;
}

void paintGlow(QPainter& painter, const Glow& glow)
{
    QRadialGradient gradient(glow.centre, glow.radius);
    for (int i = 0; i <= falloffStops; ++i) {
        const double t = static_cast<double>(i) / falloffStops;
        QColor white(255, 255, 255);
        white.setAlphaF(static_cast<float>(falloff(t)));
        gradient.setColorAt(t, white);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(glow.centre, glow.radius, glow.radius);
}

} // namespace

int main(int argc, char** argv)
{
    // The application object makes the JPEG image-format plugin available.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: makebacklight <output.png>\n");
        return 2;
    }

    QImage picture(pictureWidth, pictureHeight, QImage::Format_RGB32);
    picture.fill(fieldGrey);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const Glow& glow : glows)
            paintGlow(painter, glow);
    }

    QBuffer jpeg;
    jpeg.open(QIODevice::ReadWrite);
    if (!picture.save(&jpeg, "JPEG", jpegQuality) || !picture.loadFromData(jpeg.data(), "JPEG")) {
        std::fprintf(stderr, "makebacklight: the JPEG image-format plugin is missing\n");
        return 1;
    }
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    if (grey.convertToFormat(picture.format()) != picture) {
        std::fprintf(stderr, "makebacklight: the picture is not grey; one channel would lose it\n");
        return 1;
    }
    if (!grey.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "makebacklight: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
