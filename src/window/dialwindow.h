// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "dialface.h"
#include "polling.h"
#include "portstatus.h"
#include "serialline.h"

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

// The display's one window. Creates every element of the face, opens the radio's line on Load,
// polls the radio while the poll timer is enabled, and closes the line on Unload (Exit or the
// close box).
// The polling waits for the radio on its own thread; what the radio answered is written to the
// display here, on the window's thread.
class DialWindow final : public QWidget, private ElementObserver, private PollListener
{
public:
    DialWindow(SerialLine& line, Polling& polling, QWidget* parent = nullptr);
    ~DialWindow() override;

    // Start-up: opens the line, starts the polling and lays out the face. Runs once, before the
    // window is first shown.
    void load();

    DialFace& face() { return m_face; }
    FacePanel& panel() { return *m_panel; }
    // Why the line could not be opened, while it is not open.
    const std::optional<OpenFailure>& openFailure() const { return m_openFailure; }
    // Which device is port 1 and whether the radio answers on it, as the readouts' tooltip and
    // the window's accessible description say.
    QString portSummary() const { return m_portStatus.summary(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void elementChanging(const Element& element) override;
    void elementChanged(const Element& element) override;

    // From the polling thread; each hands over to the window's thread.
    void tickAnswered(const TickAnswers& answers) override;
    void portOpened(const std::string& device) override;
    void portFailed(const OpenFailure& failure) override;
    void portLost(const std::string& device) override;
    void radioHeard(const RadioHearing& hearing) override;

    // The tick's writes, on the window's thread.
    void applyAnswers(const TickAnswers& answers);

    void buildWidgets();
    void unload();
    void lightsClicked();
    // Shows what became of the port: the message window while it is not open, the summary always.
    void showPortStatus();
    void flushChanges();

    SerialLine& m_line;
    Polling& m_polling;
    DialFace m_face;
    FacePanel* m_panel = nullptr;
    std::unique_ptr<DialAccessible> m_dialAccessible;
    std::unordered_map<const Element*, QLineEdit*> m_readouts;
    std::vector<const Element*> m_changedReadouts; // since the last flush
    QPushButton* m_exit = nullptr;
    QPushButton* m_lights = nullptr;
    TickDisplay m_tickDisplay;
    std::optional<OpenFailure> m_openFailure;
    PortStatus m_portStatus;
    QPointer<QMessageBox> m_portMessage;
    bool m_flushPosted = false;
    bool m_unloaded = false;
};
