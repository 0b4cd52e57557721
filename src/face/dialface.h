#pragma once

#include "element.h"

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Every display element of the window, created with its initial values from the face data, and
// looked up by name. Owns the elements for the life of the window.
class DialFace
{
public:
    DialFace();

    // The drawn elements of the panel, top of the stack first.
    std::span<Element* const> stack() const { return m_stack; }
    std::span<TextBox* const> textBoxes() const { return m_textBoxes; }
    std::span<Button* const> buttons() const { return m_buttons; }

    Panel& frame1() { return *m_frame1; }
    Timer& timer1() { return *m_timer1; }

    // The element of that name and kind; throws std::out_of_range when there is none.
    Element& element(std::string_view name) const;
    template <typename T> T& find(std::string_view name) const
    {
        T* typed = dynamic_cast<T*>(&element(name));
        if (!typed)
            throw std::out_of_range("element of another kind: " + std::string(name));
        return *typed;
    }

    // Reports every later property change of every element to the observer.
    void setObserver(ElementObserver* observer);

private:
    std::vector<std::unique_ptr<Element>> m_owned;
    std::vector<Element*> m_stack;
    std::vector<TextBox*> m_textBoxes;
    std::vector<Button*> m_buttons;
    Panel* m_frame1 = nullptr;
    Timer* m_timer1 = nullptr;
};

// Sets the end points of the segment lines and ticks of the rows from 160 m to 10 m.
void LayoutDialFace(DialFace& face);
