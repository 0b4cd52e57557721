// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "facepainter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace facepaint {

namespace {

// The bundled font that stands in for the face's sans-serif, and the pixel size that stands in
// for each point size the face uses; chosen so every caption fits its box on one line.
constexpr const char* faceFamily = "Liberation Sans Narrow";

// One row of the table below: a point size the face uses and the whole pixel size the bundled font
// is drawn at for it.
struct PixelSize
{
    double points;
    int pixels;
};
constexpr PixelSize pixelSizes[] = {{8.25, 11}, {9.75, 13}, {12.0, 16}, {18.0, 24}};

// Looks the point size up by exact equality, so a size matches only if it equals an entry exactly.
// Any other size falls back to the usual 96/72 scaling, rounded; for example, 10 points gives
// lround(13.33) = 13 pixels.
int pixelsFor(double points)
{
    for (const PixelSize& size : pixelSizes) {
        if (size.points == points)
            return size.pixels;
    }
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

// One pixel expressed in twips (15), for pen widths and insets drawn under the panel's twips
// transform.
constexpr double onePixel = twipsPerPixel;

} // namespace

QColor toColour(Rgb rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// Blends each channel 35 % of the colour with 65 % of grey 176. For example, red (255, 0, 0)
// becomes (lround(203.65), lround(114.4), lround(114.4)) = (204, 114, 114).
QColor muted(const QColor& colour)
{
    constexpr int light = 176;
    constexpr double kept = 0.35; // of the colour; the rest is the light grey
    const auto fade = [](int component) {
        return static_cast<int>(std::lround(component * kept + light * (1 - kept)));
    };
    return QColor(fade(colour.red()), fade(colour.green()), fade(colour.blue()));
}

namespace {

QColor shown(Rgb rgb, bool faded)
{
    return faded ? muted(toColour(rgb)) : toColour(rgb);
}

} // namespace

// Copies the twip coordinates as they are, with no scaling; callers stay in twips until toPixels
// or the painter's transform.
QRectF toRectF(const TwipRect& box)
{
    return QRectF(box.left, box.top, box.width, box.height);
}

// For a 300 × 200 box, this is a 200 × 200 circle sharing the box's centre.
QRectF circleIn(const QRectF& box)
{
    const qreal diameter = std::min(box.width(), box.height());
    QRectF circle(0, 0, diameter, diameter);
    circle.moveCenter(box.center());
    return circle;
}

// Half the pen width is added on every side, including past the ends, although the line is drawn
// with flat caps. For example, a 2-pixel line gets 30 twips of pen, so the segment is padded by
// 15. normalized() keeps the size positive when x2 < x1 or y2 < y1.
QRectF lineBounds(const Line& line)
{
    const qreal half = line.widthPixels() * onePixel / 2;
    return QRectF(QPointF(line.x1(), line.y1()), QPointF(line.x2(), line.y2()))
        .normalized()
        .adjusted(-half, -half, half, half);
}

QRectF paintBounds(const Element& element)
{
    switch (element.kind()) {
    case ElementKind::Line:
        return lineBounds(static_cast<const Line&>(element));
    case ElementKind::Label:
    case ElementKind::Shape:
    case ElementKind::Image:
        return toRectF(static_cast<const BoxElement&>(element).box());
    default:
        return {};
    }
}

// A null area stays null, so hidden or undrawn elements request no repaint. Otherwise
// toAlignedRect rounds outward and one more pixel is added on each side. For example, twips (100,
// 100, 300, 150) become pixels (6.67, 6.67, 20, 10), aligned to (6, 6, 21, 11), and then grown to
// (5, 5, 23, 13).
QRect toPixels(const QRectF& twips)
{
    if (twips.isNull())
        return {};
    const QRectF pixels(twips.topLeft() / twipsPerPixel, twips.size() / twipsPerPixel);
    return pixels.toAlignedRect().adjusted(-1, -1, 1, 1);
}

// Greedy wrapping: a word goes to a new line only when adding it with its space would exceed the
// width. current is null only before the first word, so the first word is always taken whatever
// its width. The final append means the result always has at least one line.
QStringList wrapAtSpaces(const QString& text, qreal width, const QFontMetricsF& metrics)
{
    QStringList lines;
    QString current;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const QString candidate = current.isNull() ? word : current + QLatin1Char(' ') + word;
        if (!current.isNull() && metrics.horizontalAdvance(candidate) > width) {
            lines.append(current);
            current = word;
        } else {
            current = candidate;
        }
    }
    lines.append(current);
    return lines;
}

// The pixel size is scaled by unitsPerPixel before rounding. For example, 8.25 points at
// twipsPerPixel gives 11 × 15 = 165, which the panel's 1/15 scale draws 11 pixels high.
QFont faceFont(const FontSpec& spec, double unitsPerPixel)
{
    QFont font(QString::fromLatin1(faceFamily));
    font.setPixelSize(static_cast<int>(std::lround(pixelsFor(spec.points) * unitsPerPixel)));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The font is sized in twips, so the metrics, the box width used for wrapping and lineHeight are
// all in twips, the same units the painter draws in.
LabelText layoutCaption(const Label& label)
{
    LabelText text;
    text.font = faceFont(label.style().font, twipsPerPixel);
    const QFontMetricsF metrics(text.font);
    text.lines = wrapAtSpaces(QString::fromStdString(label.caption()), label.box().width, metrics);
    text.lineHeight = metrics.height();
    return text;
}

// Rows are drawn one lineHeight apart from the box's top. A row that starts inside the box is
// drawn even if it runs past the bottom, and the clip cuts it. A row starting at or below the
// bottom ends the loop. A faded label takes staleText, not a muted colour.
void paintLabel(QPainter& painter, const Label& label, const LabelText& text, bool faded)
{
    const QRectF box = toRectF(label.box());
    const LabelStyle& style = label.style();
    if (style.backStyle == BackStyle::Opaque)
        painter.fillRect(box, shown(style.backColour, faded));

    // save/restore keeps the clip, font, pen and text hint from leaking into later elements.
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(text.font);
    painter.setPen(faded ? toColour(staleText) : toColour(style.foreColour));
    const Qt::Alignment horizontal =
        style.alignment == Alignment::Centre ? Qt::AlignHCenter : Qt::AlignLeft;
    QRectF row(box.left(), box.top(), box.width(), text.lineHeight);
    for (const QString& line : text.lines) {
        if (row.top() >= box.bottom())
            break;
        painter.drawText(row, horizontal | Qt::AlignTop | Qt::TextSingleLine, line);
        row.translate(0, text.lineHeight);
    }
    painter.restore();
}

// The pen width is in twips, and flat caps stop the stroke exactly at the two end points.
void paintLine(QPainter& painter, const Line& line, bool faded)
{
    painter.setPen(QPen(shown(line.colour(), faded), line.widthPixels() * onePixel, Qt::SolidLine,
                        Qt::FlatCap));
    painter.drawLine(QPointF(line.x1(), line.y1()), QPointF(line.x2(), line.y2()));
}

// The rectangle needs no antialiasing: a black box with the fill inset by 15 twips leaves a black
// frame one pixel wide. The circle's pen is centred on its path, so shrinking it by half a pixel
// keeps the stroke inside the box.
void paintShape(QPainter& painter, const Shape& shape, bool faded)
{
    const QRectF box = toRectF(shape.box());
    const QColor fill = shown(shape.fillColour(), faded);
    if (shape.figure() == Figure::Rectangle) {
        // Outline inside the box, one pixel wide, then the fill within it.
        painter.fillRect(box, Qt::black);
        painter.fillRect(box.adjusted(onePixel, onePixel, -onePixel, -onePixel), fill);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, onePixel));
    painter.setBrush(fill);
    const qreal inset = onePixel / 2;
    painter.drawEllipse(circleIn(box).adjusted(inset, inset, -inset, -inset));
    painter.restore();
}

QImage readPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// The size is the box in pixels times the density. For example, a 1500 × 750 twip box at density 2
// gives a 200 × 100 image whose device pixel ratio makes it 100 × 50 pixels. The 1/15 scale lets
// the box be given in twips while the whole picture is stretched over it.
QImage drawnPicture(const Image& image, const QImage& picture, qreal density)
{
    if (picture.isNull())
        return {};
    const QSizeF pixels = toRectF(image.box()).size() / twipsPerPixel * density;
    const bool grey = picture.format() == QImage::Format_Grayscale8;
    QImage drawn(pixels.toSize(), grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    drawn.setDevicePixelRatio(density);
    // The same transform and sampling as a stretch straight onto the panel, the box moved to
    // the origin: its corner lies on a whole pixel, so every pixel comes out the same.
    QPainter painter(&drawn);
    painter.scale(1 / twipsPerPixel, 1 / twipsPerPixel);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(QPointF(), toRectF(image.box()).size()), picture,
                      QRectF(picture.rect()));
    return drawn;
}

// drawImage at a point draws the image at its logical size, using the ratio set by drawnPicture,
// so no stretch happens here.
void paintImage(QPainter& painter, const Image& image, const QImage& drawn)
{
    painter.save();
    // Back to pixels (a fifteenth times fifteen is exactly one), so the copy is a plain one and
    // not a stretch by nearly one.
    painter.scale(twipsPerPixel, twipsPerPixel);
    painter.drawImage(toRectF(image.box()).topLeft() / twipsPerPixel, drawn);
    painter.restore();
}

// The dark rectangle's edges lie half a pixel in, so the 15-twip pen covers pixel column 0 on the
// left and width − 2 on the right. The white copy, moved one pixel, covers column 1 and width − 1,
// giving a dark and light line on each side.
void paintPanel(QPainter& painter, const QRectF& panel, const QColor& back)
{
    painter.fillRect(panel, back);
    // An etched groove: a dark line with a light one a pixel inside it.
    const QRectF outer =
        panel.adjusted(onePixel / 2, onePixel / 2, -onePixel * 1.5, -onePixel * 1.5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(back.darker(160), onePixel));
    painter.drawRect(outer);
    painter.setPen(QPen(Qt::white, onePixel));
    painter.drawRect(outer.translated(onePixel, onePixel));
}

} // namespace facepaint
