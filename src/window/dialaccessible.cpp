// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "dialaccessible.h"

#include "dialface.h"
#include "dialreading.h"
#include "dialwindow.h"
#include "element.h"
#include "facepanel.h"
#include "polltick.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr const char* context = "DialAccessible";

struct AccessibleNaming
{
    const Element& (*element)(const DialFace&);
    const char* name;
    const char* description;
};

// What a screen reader says for each readout and button, in the words of the window.
constexpr std::array<AccessibleNaming, 5> namings{{
    {[](const DialFace& face) -> const Element& { return face.frequencyReadout(); },
     QT_TRANSLATE_NOOP("DialAccessible", "Frequency, MHz"),
     QT_TRANSLATE_NOOP("DialAccessible", "The frequency the radio is tuned to, in megahertz")},
    {[](const DialFace& face) -> const Element& { return face.vfoReadout(); },
     QT_TRANSLATE_NOOP("DialAccessible", "VFO"),
     QT_TRANSLATE_NOOP("DialAccessible", "The VFO the radio receives on")},
    {[](const DialFace& face) -> const Element& { return face.modeReadout(); },
     QT_TRANSLATE_NOOP("DialAccessible", "Mode"),
     QT_TRANSLATE_NOOP("DialAccessible", "The radio's operating mode")},
    {[](const DialFace& face) -> const Element& { return face.exitButton(); },
     QT_TRANSLATE_NOOP("DialAccessible", "Exit"),
     QT_TRANSLATE_NOOP("DialAccessible", "Closes the display")},
    {[](const DialFace& face) -> const Element& { return face.lightsButton(); },
     QT_TRANSLATE_NOOP("DialAccessible", "Lights on/off"),
     QT_TRANSLATE_NOOP("DialAccessible", "Switches the dial's backlight on or off")},
}};

// A plain widget is a "filler" to assistive technology, which screen readers pass over. The
// window is a frame named by its title, the dial a named group holding the readouts and buttons.
std::optional<QAccessible::Role> displayRole(QObject* object)
{
    if (dynamic_cast<FacePanel*>(object))
        return QAccessible::Grouping;
    if (dynamic_cast<DialWindow*>(object))
        return QAccessible::Window;
    return std::nullopt;
}

QAccessibleInterface* displayInterface(const QString&, QObject* object)
{
    const auto role = displayRole(object);
    return role ? new QAccessibleWidget(static_cast<QWidget*>(object), *role) : nullptr;
}

// Qt keeps the first interface it makes for a widget. Qt 6.8 makes the window's as soon as its
// title is set, in the window's constructor, before the factory above is installed: a plain
// widget, which the AT-SPI bridge reports as a filler. Such an interface is dropped, so that the
// next question about the widget goes to the factory.
void dropPlainInterface(QWidget& widget)
{
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&widget);
    if (made && made->role() != displayRole(&widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace

void nameForAssistiveTechnology(QWidget& widget, const DialFace& face, const Element& element)
{
    const auto naming =
        std::find_if(namings.begin(), namings.end(), [&](const AccessibleNaming& entry) {
            return &entry.element(face) == &element;
        });
    if (naming == namings.end())
        return;
    widget.setAccessibleName(QCoreApplication::translate(context, naming->name));
    widget.setAccessibleDescription(QCoreApplication::translate(context, naming->description));
}

void nameStatusLineForAssistiveTechnology(QWidget& widget)
{
    // Its description is the port's state in full, which the window keeps up to date.
    widget.setAccessibleName(QCoreApplication::translate(context, "Status"));
}

DialAccessible::DialAccessible(FacePanel& panel, const TickDisplay& display)
    : m_panel(panel), m_marker(display.marker.line), m_readout(display.frequencyReadout),
      m_notes(display.notes)
{
    // Installed with the first window, not before the application: Qt asks the factory installed
    // last first, and the widgets' own, installed with the application, makes plain widgets.
    [[maybe_unused]] static const bool installed =
        (QAccessible::installFactory(displayInterface), true);
    dropPlainInterface(*m_panel.window());
    dropPlainInterface(m_panel);
    m_panel.setAccessibleName(QCoreApplication::translate("DialAccessible", "Band dial"));
    describe();
}

void DialAccessible::elementChanging(const Element& element)
{
    if (&element == &m_readout)
        m_readoutWritten = true;
    else if (&element == &m_marker ||
             (element.kind() == ElementKind::Label &&
              std::find(m_notes.begin(), m_notes.end(), &element) != m_notes.end()))
        m_dialChanged = true;
}

void DialAccessible::flush(bool dialPlaced)
{
    // A tick rewrites the readout on its way to the same padded text: only a difference counts.
    if (m_readoutWritten && dialPlaced) {
        m_readoutWritten = false;
        m_dialChanged = m_dialChanged || m_readout.text() != m_readoutDescribed;
    }
    if (!m_dialChanged)
        return;
    m_dialChanged = false;
    describe();
}

void DialAccessible::describe()
{
    m_readoutDescribed = m_readout.text();
    // Until a radio has placed the marker, the dial shows nothing to tell.
    const QString text =
        m_marker.visible()
            ? QString::fromStdString(dialText(readDial(m_marker, m_readoutDescribed, m_notes)))
            : QString();
    // Qt sends the description change event on every call, changed or not.
    if (text != m_panel.accessibleDescription())
        m_panel.setAccessibleDescription(text);
}
