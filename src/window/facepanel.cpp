// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "facepanel.h"

#include "bandplannotes.h"
#include "dialface.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

using namespace facepaint;

namespace {

// Only these four kinds are painted by the panel; changes to any other kind are not tracked for
// repaint.
bool isDrawn(const Element& element)
{
    switch (element.kind()) {
    case ElementKind::Label:
    case ElementKind::Line:
    case ElementKind::Shape:
    case ElementKind::Image:
        return true;
    default:
        return false;
    }
}

// A hidden element yields a null rectangle, which flush and setLive treat as nothing to repaint.
QRect drawnArea(const Element& element)
{
    return element.visible() ? toPixels(paintBounds(element)) : QRect();
}

// Whether the element shows what the radio said: the marker, a band-plan note or a mode dot.
bool showsAReading(const DialFace& face, const Element& element)
{
    // The marker and the mode dots are matched by address, the band-plan notes by element name.
    const auto dots = face.modeDots();
    return &element == &face.marker() ||
           std::find(dots.begin(), dots.end(), &element) != dots.end() ||
           std::any_of(
               bandPlanNotes.begin(), bandPlanNotes.end(),
               [&element](const BandPlanNote& note) { return note.element == element.name(); });
}

} // namespace

// The paint always fills the whole panel first, so Qt need not clear the background. The size is
// the panel box in pixels; for example, 6000 × 3000 twips gives 400 × 200.
FacePanel::FacePanel(DialFace& face, QWidget* parent) : QWidget(parent), m_face(face)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    const TwipRect& box = face.panel().box();
    setFixedSize(qRound(box.width / twipsPerPixel), qRound(box.height / twipsPerPixel));

    // Captions and the reading flags are computed once, by stack index. This relies on the stack
    // keeping its order and size afterwards.
    const auto stack = face.stack();
    m_captions.resize(stack.size());
    m_reading.resize(stack.size());
    for (std::size_t i = 0; i < stack.size(); ++i) {
        if (stack[i]->kind() == ElementKind::Label)
            m_captions[i] = layoutCaption(static_cast<const Label&>(*stack[i]));
        m_reading[i] = showsAReading(face, *stack[i]);
    }
}

// Only elements that show a reading change look with liveness, so only their current areas are
// repainted.
void FacePanel::setLive(bool live)
{
    if (live == m_live)
        return;
    m_live = live;
    const auto stack = m_face.stack();
    for (std::size_t i = 0; i < stack.size(); ++i) {
        if (m_reading[i])
            update(drawnArea(*stack[i]));
    }
}

// try_emplace keeps the first area recorded since the last flush. After several changes, the area
// repainted is the one from before the first change.
void FacePanel::elementChanging(const Element& element)
{
    if (isDrawn(element))
        m_drawnBefore.try_emplace(&element, drawnArea(element));
}

// The old area is repainted to erase the element, and the new one only when it differs. An element
// that was hidden before or is hidden after adds just one of the two.
void FacePanel::flush()
{
    for (const auto& [element, before] : m_drawnBefore) {
        const QRect after = drawnArea(*element);
        if (!before.isNull())
            update(before);
        if (!after.isNull() && after != before)
            update(after);
    }
    m_drawnBefore.clear();
}

// density is read before scaling, so it is the device's own pixel ratio. The dirty rectangle is
// then turned into twips to compare with paintBounds.
void FacePanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Device pixels a pixel: the screen's, or the image's when the panel is rendered into one.
    const qreal density = painter.deviceTransform().m11();
    painter.scale(1 / twipsPerPixel, 1 / twipsPerPixel);
    const QRectF dirty(QPointF(event->rect().topLeft()) * twipsPerPixel,
                       QSizeF(event->rect().size()) * twipsPerPixel);

    const Panel& panel = m_face.panel();
    paintPanel(painter, QRectF(0, 0, panel.box().width, panel.box().height),
               toColour(panel.backColour()));

    const auto stack = m_face.stack();
    // Counts down from the end, so index 0 is painted last and lies on top.
    for (std::size_t i = stack.size(); i-- > 0;) {
        const Element& element = *stack[i];
        if (element.visible() && paintBounds(element).intersects(dirty))
            paintElement(painter, i, density);
    }
}

void FacePanel::paintElement(QPainter& painter, std::size_t index, qreal density)
{
    const Element& element = *m_face.stack()[index];
    // Only reading elements fade, and only while not live; images are never faded.
    const bool faded = !m_live && m_reading[index];
    switch (element.kind()) {
    case ElementKind::Label:
        paintLabel(painter, static_cast<const Label&>(element), m_captions[index], faded);
        break;
    case ElementKind::Line:
        paintLine(painter, static_cast<const Line&>(element), faded);
        break;
    case ElementKind::Shape:
        paintShape(painter, static_cast<const Shape&>(element), faded);
        break;
    case ElementKind::Image: {
        const auto& image = static_cast<const Image&>(element);
        paintImage(painter, image, backlight(image, density));
        break;
    }
    default:
        break;
    }
}

const QImage& FacePanel::backlight(const Image& image, qreal density)
{
    // Only the picture as drawn is kept: the decoded picture is dropped once it has been
    // stretched, and read again from the resources for a screen of another density.
    if (m_backlight.isNull() || m_backlight.devicePixelRatio() != density)
        m_backlight = drawnPicture(image, readPng(QStringLiteral(":/backlight.png")), density);
    return m_backlight;
}
