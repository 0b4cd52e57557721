// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "facepainter.h"

#include <QImage>
#include <QWidget>

#include <unordered_map>
#include <vector>

class DialFace;
class Element;
class Image;

// The face panel: paints its labels, lines, shapes and the backlight picture from the
// element data, bottom of the stack first. The readouts and buttons are child widgets on it and
// so lie above everything it paints.
class FacePanel final : public QWidget
{
public:
    explicit FacePanel(DialFace& face, QWidget* parent = nullptr);

    // Called before a drawn element changes: remembers where it was drawn until flush().
    void elementChanging(const Element& element);
    // Asks for a repaint of the old and the new place of every element that changed.
    void flush();
    // Whether the marker, the notes and the mode dots show what the radio says now; drawn muted
    // while they do not.
    void setLive(bool live);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintElement(QPainter& painter, std::size_t index, qreal density);
    const QImage& backlight(const Image& image, qreal density);

    DialFace& m_face;
    QImage m_backlight; // as drawn, for the density of the last paint; made on first paint
    std::vector<facepaint::LabelText> m_captions; // by stack index; empty for non-labels
    // By stack index: the element shows what the radio said (the marker, a note, a mode dot).
    std::vector<bool> m_reading;
    bool m_live = true;
    std::unordered_map<const Element*, QRect> m_drawnBefore;
};
