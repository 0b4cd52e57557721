// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "element.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QStringList>

class QFontMetricsF;
class QPainter;
class QImage;

// How the face's elements look: pure geometry helpers and the drawing of one element. Every
// position here is in twips; the panel sets one transform from twips to pixels per paint.
namespace facepaint {

// Twips in one device-independent pixel (1440 twips an inch at 96 pixels an inch).
inline constexpr double twipsPerPixel = 15.0;

QColor toColour(Rgb rgb);

// The readouts' text while what they show is not what the radio says now: a grey that still
// reads well on their white ground (a contrast of 5:1), and plainly not black.
inline constexpr Rgb staleText{110, 110, 110};
// The marker, a note or a mode dot while what it shows is not what the radio says now: its
// colour faded most of the way to a light grey, so that it keeps its place and reads as a
// shadow of itself beside the live red and yellow.
QColor muted(const QColor& colour);
QRectF toRectF(const TwipRect& box);

// The largest circle that fits in the box, centred in it.
QRectF circleIn(const QRectF& box);

// What a line covers, pen included: a stroke widthPixels wide centred on the segment.
QRectF lineBounds(const Line& line);

// The twips an element may paint into while visible (an empty rectangle for other kinds).
QRectF paintBounds(const Element& element);

// The same area in whole panel pixels, grown by a pixel for edge pixels that rounding touches.
QRect toPixels(const QRectF& twips);

// Breaks a caption into lines at spaces so that each fits the width where it can; a word wider
// than the width stands alone on its line (and is cut at the box when drawn).
QStringList wrapAtSpaces(const QString& text, qreal width, const QFontMetricsF& metrics);

// The bundled stand-in for the face's sans-serif at the given size and style. `unitsPerPixel`
// is 1 for a widget's own font and twipsPerPixel for text painted in twips.
QFont faceFont(const FontSpec& spec, double unitsPerPixel = 1.0);

// The pre-broken caption of a label, computed once: captions never change.
struct LabelText
{
    QFont font;
    QStringList lines;
    qreal lineHeight = 0;
};
LabelText layoutCaption(const Label& label);

// `faded`: drawn muted, as what the radio said last.
void paintLabel(QPainter& painter, const Label& label, const LabelText& text, bool faded = false);
void paintLine(QPainter& painter, const Line& line, bool faded = false);
void paintShape(QPainter& painter, const Shape& shape, bool faded = false);
// A PNG picture from the program's resources. Read as PNG outright: left to guess the format,
// the reader would first load every image-format plugin on the machine to ask each of them.
QImage readPng(const QString& path);

// The picture as the image box shows it, stretched smoothly over the box at `density` device
// pixels a pixel: one byte a pixel for a grey picture, four otherwise. The panel keeps this
// instead of the picture, so that a paint is a plain copy. Null for a null picture.
QImage drawnPicture(const Image& image, const QImage& picture, qreal density);
// Draws a picture made by drawnPicture for the painter's density, pixel for pixel.
void paintImage(QPainter& painter, const Image& image, const QImage& drawn);
// The panel's own look: its fill and an etched border just inside its edge.
void paintPanel(QPainter& painter, const QRectF& panel, const QColor& back);

} // namespace facepaint
