// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "dialwindow.h"

#include "dialaccessible.h"
#include "facedata.h"
#include "facepanel.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <array>
#include <chrono>
#include <ranges>
#include <utility>

using namespace facepaint;

namespace {

const QString caption = QStringLiteral(DIAL_APP_NAME);

QRect toWidgetRect(const TwipRect& box)
{
    return QRect(qRound(box.left / twipsPerPixel), qRound(box.top / twipsPerPixel),
                 qRound(box.width / twipsPerPixel), qRound(box.height / twipsPerPixel));
}

NoteLabels resolveNotes(const DialFace& face)
{
    NoteLabels notes{};
    for (std::size_t i = 0; i < noteCount; ++i)
        notes[i] = &face.find<Label>(bandPlanNotes[i].element);
    return notes;
}

TickDisplay resolveTickDisplay(const DialFace& face)
{
    return TickDisplay{face.pollTimer(),
                       face.frequencyReadout(),
                       face.vfoReadout(),
                       face.modeReadout(),
                       TuningMarker{face.marker(), face.find<Shape>(bandRows.front().cwDot),
                                    face.find<Shape>(bandRows.front().otherDot)},
                       resolveNotes(face)};
}

// The width a line edit shows text in without scrolling it.
int textRoom(const QLineEdit& edit)
{
    QStyleOptionFrame frame;
    frame.initFrom(&edit);
    frame.lineWidth = edit.hasFrame()
                          ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &edit)
                          : 0;
    // The line edit keeps 2 pixels clear on either side of its text, and its cursor is 1 wide.
    constexpr int lineEditMargins = 2 + 2 + 1;
    return edit.style()->subElementRect(QStyle::SE_LineEditContents, &frame, &edit).width() -
           lineEditMargins;
}

// Writes `text` into a readout in the face's font for its box, or, where the face's font cannot
// show all of it (a radio with a 3 cm transverter reads 10368.10000), in the largest smaller size
// that can: a frequency the line edit scrolled would show its first digits cut off.
void showInReadout(QLineEdit& edit, const QString& text, const QFont& faceFont)
{
    const int room = textRoom(edit);
    QFont font = faceFont;
    while (font.pixelSize() > 1 && QFontMetricsF(font).horizontalAdvance(text) > room)
        font.setPixelSize(font.pixelSize() - 1);
    if (edit.font() != font)
        edit.setFont(font);
    edit.setText(text);
}

// The palette of a text on the face: `text` on `base`.
void setColours(QWidget& widget, const QColor& text, const QColor& base)
{
    QPalette colours = widget.palette();
    colours.setColor(QPalette::Base, base);
    colours.setColor(QPalette::Window, base);
    colours.setColor(QPalette::Text, text);
    widget.setPalette(colours);
}

} // namespace

DialWindow::DialWindow(Polling& polling, QWidget* parent)
    : QWidget(parent), m_polling(polling), m_tickDisplay(resolveTickDisplay(m_face))
{
    setWindowTitle(caption);
    // Close and maximize in the title bar, but no minimize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(qRound(clientWidth / twipsPerPixel), qRound(clientHeight / twipsPerPixel));

    m_panel = new FacePanel(m_face, this);
    m_dialAccessible = std::make_unique<DialAccessible>(*m_panel, m_tickDisplay);
    m_panel->move(toWidgetRect(m_face.panel().box()).topLeft());
    buildWidgets();
    listenToThePolling();

    m_face.setObserver(this);
}

DialWindow::~DialWindow()
{
    unload();
    m_face.setObserver(nullptr);
}

void DialWindow::buildWidgets()
{
    for (TextBox* box : m_face.readouts()) {
        // Empty, whatever the face was built with: a readout shows only what a radio said.
        auto* edit = new QLineEdit(m_panel);
        edit->setObjectName(QString::fromStdString(box->name()));
        edit->setGeometry(toWidgetRect(box->box()));
        edit->setFont(faceFont(box->style().font));
        edit->setAlignment(box->style().alignment == Alignment::Right ? Qt::AlignRight
                                                                      : Qt::AlignLeft);
        edit->setFrame(box->style().border == BorderStyle::Single);
        edit->setTextMargins(0, 0, 0, 0);
        nameForAssistiveTechnology(*edit, m_face, *box);
        setColours(*edit, Qt::black, Qt::white);
        // Opaque, so a new readout repaints the box alone and not the face beneath it.
        edit->setAutoFillBackground(true);
        // Typing goes into the element, so the next tick that writes the readout replaces it.
        connect(edit, &QLineEdit::textEdited, this, [this, box](const QString& typed) {
            box->setText(typed.toStdString());
            m_polling.refresh();
        });
        m_readouts.emplace(box, edit);
    }
    for (Button* element : m_face.buttons()) {
        auto* button = new QPushButton(QString::fromStdString(element->caption()), m_panel);
        button->setObjectName(QString::fromStdString(element->name()));
        button->setGeometry(toWidgetRect(element->box()));
        button->setFont(faceFont(FontSpec{}));
        button->setAutoDefault(false);
        button->setDefault(false);
        nameForAssistiveTechnology(*button, m_face, *element);
        if (element == &m_face.exitButton())
            m_exit = button;
        else if (element == &m_face.lightsButton())
            m_lights = button;
    }
    buildStatusLine();
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_lights, &QPushButton::clicked, this, &DialWindow::lightsClicked);

    // Tab order: frequency, Exit, Lights, VFO, mode; the window opens in the frequency readout.
    const std::array<QWidget*, 5> tabOrder{m_readouts.at(&m_face.frequencyReadout()), m_exit,
                                           m_lights, m_readouts.at(&m_face.vfoReadout()),
                                           m_readouts.at(&m_face.modeReadout())};
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    tabOrder.front()->setFocus();
}

void DialWindow::buildStatusLine()
{
    // A text like the readouts, so that a screen reader reads it as one, but drawn straight on
    // the face: no frame, no ground of its own, never in the keyboard's way.
    m_statusLine = new QLineEdit(m_panel);
    m_statusLine->setObjectName(QStringLiteral("StatusLine"));
    m_statusLine->setGeometry(toWidgetRect(statusLineBox));
    m_statusLine->setFont(faceFont(statusLineFont));
    m_statusLine->setFrame(false);
    m_statusLine->setTextMargins(0, 0, 0, 0);
    m_statusLine->setReadOnly(true);
    m_statusLine->setFocusPolicy(Qt::NoFocus);
    m_statusLine->setCursor(Qt::ArrowCursor);
    setColours(*m_statusLine, Qt::black, Qt::transparent);
    nameStatusLineForAssistiveTechnology(*m_statusLine);
}

void DialWindow::listenToThePolling()
{
    // Queued even when the polling runs on this thread, as the window tests step it: news is
    // handled as the event loop comes round, never inside the step that told it.
    constexpr auto queued = Qt::QueuedConnection;
    connect(&m_news, &PollNews::answered, this, &DialWindow::applyAnswers, queued);
    // Each piece of news about the port goes into the status, which is then shown.
    const auto toStatus = [this](auto update) {
        return [this, update](const auto&... news) {
            (m_portStatus.*update)(news...);
            showPortStatus();
        };
    };
    connect(&m_news, &PollNews::opened, this, toStatus(&PortStatus::opened), queued);
    connect(&m_news, &PollNews::failed, this, toStatus(&PortStatus::failed), queued);
    connect(&m_news, &PollNews::lost, this, toStatus(&PortStatus::lost), queued);
    connect(&m_news, &PollNews::heard, this, toStatus(&PortStatus::heard), queued);
}

void DialWindow::load()
{
    // Enabling the poll timer starts the polling, whose first step opens the port.
    m_face.pollTimer().setEnabled(true);
    m_face.backlight().setVisible(true);
    m_face.panel().setTop(panelLoadedTop);
    m_face.panel().setLeft(panelLoadedLeft);
    // Load's changes reach the screen as it returns, all at once.
    m_flushPosted = true;
    for (Shape* dot : m_face.modeDots())
        dot->setVisible(false);
    // Nothing is shown that no radio said: the readouts are empty and the marker is hidden until
    // the first answers, which also light the notes. The face's own texts and marker place are
    // its design's.
    for (TextBox* readout : m_face.readouts())
        readout->setText({});
    m_face.marker().setVisible(false);
    LayoutDialFace(m_face);
    flushChanges();
    showPortStatus();
}

void DialWindow::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Stops the polling without waiting for it: the window goes at once, and the polling thread
    // closes the line as it ends.
    m_face.pollTimer().setEnabled(false);
}

void DialWindow::closeEvent(QCloseEvent* event)
{
    unload();
    event->accept();
}

void DialWindow::paintEvent(QPaintEvent*)
{
    // The client area round the panel shows the desktop's window-text colour.
    QPainter(this).fillRect(rect(), palette().color(QPalette::WindowText));
}

void DialWindow::lightsClicked()
{
    Image& backlight = m_face.backlight();
    backlight.setVisible(!backlight.visible());
}

void DialWindow::applyAnswers(const TickAnswers& answers)
{
    // The tick's changes are flushed as it returns, without a trip through the event queue.
    m_flushPosted = true;
    applyTick(answers, m_tickDisplay);
    const bool dialPlaced = dialFrequency(answers).has_value();
    // The marker stands where a radio said from its first placing on.
    if (dialPlaced)
        m_face.marker().setVisible(true);
    flushChanges(dialPlaced);
}

void DialWindow::showPortStatus()
{
    if (m_unloaded)
        return;
    const QString summary = m_portStatus.summary();
    for (QLineEdit* readout : std::as_const(m_readouts) | std::views::values)
        readout->setToolTip(summary);
    setAccessibleDescription(summary);
    // The status line's tooltip carries what a message says too, window or not. Qt tells a
    // screen reader of every description set, changed or not.
    const QString details = m_portStatus.details();
    m_statusLine->setToolTip(details);
    if (m_statusLine->accessibleDescription() != details)
        m_statusLine->setAccessibleDescription(details);
    const QString line = m_portStatus.statusLine();
    // A device name too long for the face is cut short; the tooltip has it whole.
    const QString shown =
        m_statusLine->fontMetrics().elidedText(line, Qt::ElideRight, textRoom(*m_statusLine));
    if (m_statusLine->text() != shown)
        m_statusLine->setText(shown);
    showLive(m_portStatus.live());

    if (!m_portStatus.opensWindow()) {
        // Hidden, not closed: a close would delete it later, and news of the port already on its
        // way would be written into a message about to go. A window open for an earlier state
        // goes as well: the state now is told on the status line alone.
        if (m_portMessage)
            m_portMessage->hide();
        return;
    }
    const QString message = m_portStatus.message().value_or(QString());
    if (!m_portMessage) {
        m_portMessage =
            new QMessageBox(QMessageBox::Warning, caption, message, QMessageBox::Ok, this);
        m_portMessage->setAttribute(Qt::WA_DeleteOnClose);
        m_portMessage->setModal(false);
    }
    m_portMessage->setText(message);
    m_portMessage->show();
}

void DialWindow::showLive(bool live)
{
    if (live == m_live)
        return;
    m_live = live;
    const QColor text = live ? QColor(Qt::black) : toColour(staleText);
    for (QLineEdit* readout : std::as_const(m_readouts) | std::views::values)
        setColours(*readout, text, Qt::white);
    m_panel->setLive(live);
}

void DialWindow::elementChanging(const Element& element)
{
    m_panel->elementChanging(element);
    m_dialAccessible->elementChanging(element);
    if (m_readouts.contains(&element) &&
        std::find(m_changedReadouts.begin(), m_changedReadouts.end(), &element) ==
            m_changedReadouts.end())
        m_changedReadouts.push_back(&element);
    // Changes reach the screen once the running handler has returned.
    if (!m_flushPosted) {
        m_flushPosted = true;
        QMetaObject::invokeMethod(
            this, [this] { flushChanges(); }, Qt::QueuedConnection);
    }
}

void DialWindow::elementChanged(const Element& element)
{
    const Timer& timer = m_face.pollTimer();
    if (&element == &timer) {
        if (timer.enabled())
            m_polling.start(m_news, std::chrono::milliseconds(timer.intervalMs()));
        else
            m_polling.stop();
    }
}

void DialWindow::flushChanges(bool dialPlaced)
{
    m_flushPosted = false;
    m_panel->move(toWidgetRect(m_face.panel().box()).topLeft());
    m_panel->flush();
    for (const Element* element : m_changedReadouts) {
        QLineEdit* edit = m_readouts.at(element);
        const QString text = QString::fromStdString(static_cast<const TextBox*>(element)->text());
        // A tick rewrites the frequency on its way to the same padded text: only a real difference
        // shows.
        if (edit->text() != text)
            showInReadout(*edit, text,
                          faceFont(static_cast<const TextBox*>(element)->style().font));
    }
    m_changedReadouts.clear();
    m_dialAccessible->flush(dialPlaced);
}
