// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "element.h"

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Every display element of the window, created with its initial values from the face data. The
// elements the code addresses one by one are resolved once, here, and reached by type; the rest
// are looked up by name. Owns the elements for the life of the window.
class DialFace
{
public:
    DialFace();

    // The drawn elements of the panel, top of the stack first.
    std::span<Element* const> stack() const { return m_stack; }
    std::span<TextBox* const> readouts() const { return m_readouts; }
    std::span<Button* const> buttons() const { return m_buttons; }
    // In the order the window's Load hides them.
    std::span<Shape* const> modeDots() const { return m_modeDots; }

    Panel& panel() const { return *m_panel; }
    Timer& pollTimer() const { return *m_pollTimer; }
    TextBox& frequencyReadout() const { return *m_frequencyReadout; }
    TextBox& vfoReadout() const { return *m_vfoReadout; }
    TextBox& modeReadout() const { return *m_modeReadout; }
    Line& marker() const { return *m_marker; }
    Image& backlight() const { return *m_backlight; }
    Button& lightsButton() const { return *m_lightsButton; }
    Button& exitButton() const { return *m_exitButton; }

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
    std::vector<TextBox*> m_readouts;
    std::vector<Button*> m_buttons;
    std::vector<Shape*> m_modeDots;
    Panel* m_panel = nullptr;
    Timer* m_pollTimer = nullptr;
    TextBox* m_frequencyReadout = nullptr;
    TextBox* m_vfoReadout = nullptr;
    TextBox* m_modeReadout = nullptr;
    Line* m_marker = nullptr;
    Image* m_backlight = nullptr;
    Button* m_lightsButton = nullptr;
    Button* m_exitButton = nullptr;
};

// Sets the end points of the segment lines and ticks of the rows from 160 m to 10 m.
void LayoutDialFace(DialFace& face);
