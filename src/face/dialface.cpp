// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "dialface.h"

#include "bandplannotes.h"
#include "facedata.h"

#include <algorithm>

namespace {

// A note box carries the caption of its entry in the note table.
std::string_view noteCaption(std::string_view name)
{
    // Linear search of the note table by element name; the first entry whose element matches gives
    // the caption.
    const auto note = std::find_if(bandPlanNotes.begin(), bandPlanNotes.end(),
                                   [name](const BandPlanNote& n) { return n.element == name; });
    // A label left without a caption must have a table entry; otherwise out_of_range is thrown and
    // the DialFace being built never finishes.
    if (note == bandPlanNotes.end())
        throw std::out_of_range("label without caption: " + std::string(name));
    return note->caption;
}

// Each kind is given only the FaceItem fields it uses: labels and shapes take box, lines take
// ends, colour and lineWidth, and the image only its box.
std::unique_ptr<Element> makeElement(const FaceItem& item)
{
    std::unique_ptr<Element> element;
    switch (item.kind) {
    case ElementKind::Label: {
        // Only an empty caption sends a label to the note table, so each note made by note() gets
        // its table caption while a label with its own text keeps it.
        const std::string_view caption =
            item.caption.empty() ? noteCaption(item.name) : item.caption;
        element = std::make_unique<Label>(item.name, item.box, caption, item.label);
        break;
    }
    case ElementKind::Line:
        element = std::make_unique<Line>(item.name, item.ends, item.colour, item.lineWidth);
        break;
    case ElementKind::Shape:
        element = std::make_unique<Shape>(item.name, item.box, item.figure, item.colour);
        break;
    case ElementKind::Image:
        element = std::make_unique<Image>(item.name, item.box);
        break;
    // Any other kind in the face stack stops construction with invalid_argument.
    default:
        throw std::invalid_argument("not a drawn element: " + std::string(item.name));
    }
    // Applied after construction so every kind shares it; notes arrive here hidden. The face's
    // observer cannot have been set yet, so setObserver hears nothing of this.
    element->setVisible(item.visible);
    return element;
}

} // namespace

// Everything goes into m_owned in creation order: stack items, readouts, buttons, panel, timer.
// The typed lists hold raw pointers to the owned objects; vector growth moves only the
// unique_ptrs, so those pointers stay valid.
DialFace::DialFace()
{
    for (const FaceItem& item : faceStack()) {
        m_owned.push_back(makeElement(item));
        m_stack.push_back(m_owned.back().get());
    }
    for (const FaceTextBox& box : faceReadouts()) {
        auto text = std::make_unique<TextBox>(box.name, box.box, box.text, box.style);
        // The raw pointer is taken before the move, which leaves text empty.
        m_readouts.push_back(text.get());
        m_owned.push_back(std::move(text));
    }
    for (const FaceButton& button : faceButtons()) {
        auto made = std::make_unique<Button>(button.name, button.box, button.caption);
        m_buttons.push_back(made.get());
        m_owned.push_back(std::move(made));
    }
    auto panel = std::make_unique<Panel>(facenames::panel, panelCreated, colours::grey);
    m_panel = panel.get();
    m_owned.push_back(std::move(panel));
    auto timer = std::make_unique<Timer>(facenames::pollTimer, pollIntervalMs);
    m_pollTimer = timer.get();
    m_owned.push_back(std::move(timer));

    // Resolved only once every element exists; each find throws if the name is missing or of
    // another type, so a mismatch with the face data fails construction instead of leaving a null
    // pointer.
    m_frequencyReadout = &find<TextBox>(facenames::frequencyReadout);
    m_vfoReadout = &find<TextBox>(facenames::vfoReadout);
    m_modeReadout = &find<TextBox>(facenames::modeReadout);
    m_marker = &find<Line>(facenames::marker);
    m_backlight = &find<Image>(facenames::backlight);
    m_lightsButton = &find<Button>(facenames::lightsButton);
    m_exitButton = &find<Button>(facenames::exitButton);
    for (std::string_view dot : faceModeDots())
        m_modeDots.push_back(&find<Shape>(dot));
}

Element& DialFace::element(std::string_view name) const
{
    // Searches every owned element, panel and timer included; with duplicate names the earliest
    // created wins.
    const auto found = std::find_if(m_owned.begin(), m_owned.end(),
                                    [name](const auto& e) { return e->name() == name; });
    if (found == m_owned.end())
        throw std::out_of_range("no element named " + std::string(name));
    return **found;
}

void DialFace::setObserver(ElementObserver* observer)
{
    for (const auto& element : m_owned)
        element->setObserver(observer);
}
