// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "dialface.h"
#include "polling.h"
#include "pollnews.h"
#include "portstatus.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <unordered_map>
#include <vector>

class DialAccessible;
class FacePanel;
class QLineEdit;
class QMessageBox;
class QPushButton;

// The display's one window. Creates every element of the face, starts the polling on Load, which
// opens the radio's line, and stops it on Unload (Exit or the close box), which closes the line.
// The polling waits for the radio on its own thread; the window only listens to what it tells
// and writes what the radio answered to the display, on the window's thread.
class DialWindow final : public QWidget, private ElementObserver
{
public:
    explicit DialWindow(Polling& polling, QWidget* parent = nullptr);
    ~DialWindow() override;

    // Start-up: starts the polling, which opens the line, and lays out the face. Runs once,
    // before the window is first shown.
    void load();

    DialFace& face() { return m_face; }
    FacePanel& panel() { return *m_panel; }
    // Why the line could not be opened, while it is not open.
    std::optional<OpenFailure> openFailure() const { return m_portStatus.failure(); }
    // Which device is port 1 and whether the radio answers on it, as the readouts' tooltip and
    // the window's accessible description say.
    QString portSummary() const { return m_portStatus.summary(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void elementChanging(const Element& element) override;
    void elementChanged(const Element& element) override;

    void listenToThePolling();
    // The tick's writes, on the window's thread.
    void applyAnswers(const TickAnswers& answers);

    void buildWidgets();
    void buildStatusLine();
    void unload();
    void lightsClicked();
    // Shows what became of the port: the message window while it is not open, the summary always.
    void showPortStatus();
    // Draws the readouts, the marker, the notes and the dots as live, or as what the radio said
    // last.
    void showLive(bool live);
    // `dialPlaced`: false while the answers went no further than the frequency readout.
    void flushChanges(bool dialPlaced = true);

    Polling& m_polling;
    PollNews m_news; // what the polling tells, brought to the window's thread
    DialFace m_face;
    FacePanel* m_panel = nullptr;
    std::unique_ptr<DialAccessible> m_dialAccessible;
    std::unordered_map<const Element*, QLineEdit*> m_readouts;
    std::vector<const Element*> m_changedReadouts; // since the last flush
    QPushButton* m_exit = nullptr;
    QPushButton* m_lights = nullptr;
    QLineEdit* m_statusLine = nullptr;
    TickDisplay m_tickDisplay;
    PortStatus m_portStatus;
    QPointer<QMessageBox> m_portMessage;
    bool m_live = true; // as drawn; the readouts and the face start out drawn live
    bool m_flushPosted = false;
    bool m_unloaded = false;
};
