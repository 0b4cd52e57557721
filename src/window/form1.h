#pragma once

#include "dialface.h"
#include "polltick.h"
#include "serialline.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class DialAccessible;
class FacePanel;
class QLineEdit;
class QPushButton;

// The display's one window. Creates every element of the face, opens the radio's line on Load,
// runs the poll tick from Timer1, and closes the line on Unload (Exit or the close box).
class Form1 final : public QWidget, private ElementObserver
{
public:
    explicit Form1(SerialLine& line, QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up: opens the line, starts the poll timer and lays out the face. Runs once, before
    // the window is first shown.
    void load();

    // The Timer event of Timer1: one poll tick. The timer calls it every 100 ms while enabled.
    void timer1Timer();

    DialFace& face() { return m_face; }
    FacePanel& panel() { return *m_panel; }
    // Why the line could not be opened at load, if it could not.
    const std::optional<OpenFailure>& openFailure() const { return m_openFailure; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void elementChanging(const Element& element) override;
    void elementChanged(const Element& element) override;

    void buildWidgets();
    void unload();
    void lightsClicked();
    void showOpenFailure();
    void flushChanges();

    SerialLine& m_line;
    DialFace m_face;
    FacePanel* m_panel = nullptr;
    std::unique_ptr<DialAccessible> m_dialAccessible;
    std::unordered_map<const Element*, QLineEdit*> m_readouts;
    std::vector<const Element*> m_changedReadouts; // since the last flush
    QPushButton* m_exit = nullptr;
    QPushButton* m_lights = nullptr;
    QTimer m_timer;
    std::unique_ptr<PollTick> m_tick;
    std::optional<OpenFailure> m_openFailure;
    bool m_flushPosted = false;
    bool m_unloaded = false;
};

// The message shown when port 1 cannot be opened, in words for the operator.
QString openFailureMessage(const OpenFailure& failure);
