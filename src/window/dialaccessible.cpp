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
QAccessibleInterface* displayInterface(const QString&, QObject* object)
{
    if (auto* panel = dynamic_cast<FacePanel*>(object))
        return new QAccessibleWidget(panel, QAccessible::Grouping);
    if (auto* window = dynamic_cast<DialWindow*>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    return nullptr;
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

DialAccessible::DialAccessible(FacePanel& panel, const TickDisplay& display)
    : m_panel(panel), m_marker(display.marker.line), m_readout(display.frequencyReadout),
      m_notes(display.notes)
{
    // Installed with the first window, not before the application: Qt asks the factory installed
    // last first, and the widgets' own, installed with the application, makes plain widgets.
    [[maybe_unused]] static const bool installed =
        (QAccessible::installFactory(displayInterface), true);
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

void DialAccessible::flush()
{
    // A tick rewrites the readout on its way to the same padded text: only a difference counts.
    if (m_readoutWritten) {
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
    const QString text =
        QString::fromStdString(dialText(readDial(m_marker, m_readoutDescribed, m_notes)));
    // Qt sends the description change event on every call, changed or not.
    if (text != m_panel.accessibleDescription())
        m_panel.setAccessibleDescription(text);
}
