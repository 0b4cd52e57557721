#include "dialaccessible.h"

#include "dialreading.h"
#include "element.h"
#include "facepanel.h"
#include "form1.h"
#include "polltick.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr const char* context = "DialAccessible";

struct AccessibleNaming
{
    std::string_view element;
    const char* name;
    const char* description;
};

// What a screen reader says for each readout and button, in the words of the window.
constexpr std::array<AccessibleNaming, 5> namings{{
    {"Text1", QT_TRANSLATE_NOOP("DialAccessible", "Frequency, MHz"),
     QT_TRANSLATE_NOOP("DialAccessible", "The frequency the radio is tuned to, in megahertz")},
    {"Text2", QT_TRANSLATE_NOOP("DialAccessible", "VFO"),
     QT_TRANSLATE_NOOP("DialAccessible", "The VFO the radio receives on")},
    {"Text3", QT_TRANSLATE_NOOP("DialAccessible", "Mode"),
     QT_TRANSLATE_NOOP("DialAccessible", "The radio's operating mode")},
    {"Command1", QT_TRANSLATE_NOOP("DialAccessible", "Exit"),
     QT_TRANSLATE_NOOP("DialAccessible", "Closes the display")},
    {"Command2", QT_TRANSLATE_NOOP("DialAccessible", "Lights on/off"),
     QT_TRANSLATE_NOOP("DialAccessible", "Switches the dial's backlight on or off")},
}};

// A plain widget is a "filler" to assistive technology, which screen readers pass over. The
// window is a frame named by its title, the dial a named group holding the readouts and buttons.
QAccessibleInterface* displayInterface(const QString&, QObject* object)
{
    if (auto* panel = dynamic_cast<FacePanel*>(object))
        return new QAccessibleWidget(panel, QAccessible::Grouping);
    if (auto* window = dynamic_cast<Form1*>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    return nullptr;
}

} // namespace

void nameForAssistiveTechnology(QWidget& widget)
{
    const QByteArray element = widget.objectName().toLatin1();
    const auto naming =
        std::find_if(namings.begin(), namings.end(), [&element](const AccessibleNaming& entry) {
            return entry.element == std::string_view(element.constData(), element.size());
        });
    if (naming == namings.end())
        return;
    widget.setAccessibleName(QCoreApplication::translate(context, naming->name));
    widget.setAccessibleDescription(QCoreApplication::translate(context, naming->description));
}

DialAccessible::DialAccessible(FacePanel& panel, const TickDisplay& display)
    : m_panel(panel), m_marker(display.marker.line), m_readout(display.text1),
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
