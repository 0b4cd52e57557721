#include "dialface.h"

#include "bandplannotes.h"
#include "facedata.h"

#include <algorithm>

namespace {

constexpr int timer1IntervalMs = 100;

// A note box carries the caption of its entry in the note table.
std::string_view noteCaption(std::string_view name)
{
    const auto note = std::find_if(bandPlanNotes.begin(), bandPlanNotes.end(),
                                   [name](const BandPlanNote& n) { return n.element == name; });
    if (note == bandPlanNotes.end())
        throw std::out_of_range("label without caption: " + std::string(name));
    return note->caption;
}

std::unique_ptr<Element> makeElement(const FaceItem& item)
{
    std::unique_ptr<Element> element;
    switch (item.kind) {
    case ElementKind::Label: {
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
    default:
        throw std::invalid_argument("not a drawn element: " + std::string(item.name));
    }
    element->setVisible(item.visible);
    return element;
}

} // namespace

DialFace::DialFace()
{
    for (const FaceItem& item : faceStack()) {
        m_owned.push_back(makeElement(item));
        m_stack.push_back(m_owned.back().get());
    }
    for (const FaceTextBox& box : faceTextBoxes()) {
        auto text = std::make_unique<TextBox>(box.name, box.box, box.text, box.style);
        m_textBoxes.push_back(text.get());
        m_owned.push_back(std::move(text));
    }
    for (const FaceButton& button : faceButtons()) {
        auto made = std::make_unique<Button>(button.name, button.box, button.caption);
        m_buttons.push_back(made.get());
        m_owned.push_back(std::move(made));
    }
    auto frame = std::make_unique<Panel>("Frame1", frameCreated, colours::grey);
    m_frame1 = frame.get();
    m_owned.push_back(std::move(frame));
    auto timer = std::make_unique<Timer>("Timer1", timer1IntervalMs);
    m_timer1 = timer.get();
    m_owned.push_back(std::move(timer));
}

Element& DialFace::element(std::string_view name) const
{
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
