#pragma once

#include "serialline.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A fake serial line with a scripted radio behind it. Each command written takes the next
// scripted answer: its text arrives in the receive buffer on a chosen poll of the wait, or never.
// The counted wait runs poll by poll with no clock, so a 20000-poll wait takes no time.
class ScriptedLine final : public SerialLine
{
public:
    // The reply to the next command; it is in the receive buffer from poll `onPoll` on. A reply
    // due after the wait has given up arrives late: it waits in the buffer for the next discard.
    void answer(std::string text, long onPoll = 1)
    {
        m_script.push_back(Answer{std::move(text), onPoll});
    }
    // The next command gets no reply at all.
    void stayQuiet() { m_script.push_back(std::nullopt); }
    // Characters already waiting in the buffer, as from a line that was noisy before a command.
    void inject(const std::string& text) { m_buffer += text; }

    // Everything that happened on the line, one entry per operation: "open", "close", "rts",
    // "discard", "write FA;", "read FA00014070000;". Counts are not logged; see polls().
    const std::vector<std::string>& log() const { return m_log; }
    std::vector<std::string> commands() const
    {
        std::vector<std::string> written;
        for (const std::string& entry : m_log) {
            if (entry.rfind("write ", 0) == 0)
                written.push_back(entry.substr(6));
        }
        return written;
    }
    long polls() const { return m_polls; }
    const std::string& buffer() const { return m_buffer; }
    bool isOpen() const { return m_open; }

    // Called with each log entry as it happens, e.g. to see the display's state at "close".
    std::function<void(const std::string&)> onCall;

    // Makes open() fail with this errno.
    void failOpenWith(int error) { m_openError = error; }

    std::optional<OpenFailure> open() override
    {
        note("open");
        if (m_openError != 0)
            return OpenFailure{"/dev/fake", m_openError, "/dev/fake: scripted failure"};
        m_open = true;
        return std::nullopt;
    }
    void close() override
    {
        note("close");
        m_open = false;
    }
    void raiseRts() override
    {
        deliverLate();
        note("rts");
    }
    void discardInput() override
    {
        deliverLate();
        note("discard");
        m_buffer.clear();
    }
    void write(std::string_view text) override
    {
        note("write " + std::string(text));
        m_poll = 0;
        if (m_script.empty()) {
            m_pending.reset();
        } else {
            m_pending = m_script.front();
            m_script.pop_front();
        }
    }
    int count() override
    {
        ++m_polls;
        if (m_pending && m_poll >= m_pending->onPoll) {
            m_buffer += m_pending->text;
            m_pending.reset();
        }
        return static_cast<int>(m_buffer.size());
    }
    std::string read() override
    {
        std::string all;
        all.swap(m_buffer);
        note("read " + all);
        return all;
    }
    long awaitPoll(long next, long /*last*/, int /*minimumCount*/) override
    {
        m_poll = next;
        return next;
    }

private:
    struct Answer
    {
        std::string text;
        long onPoll = 1;
    };

    void note(std::string entry)
    {
        m_log.push_back(std::move(entry));
        if (onCall)
            onCall(m_log.back());
    }

    void deliverLate()
    {
        if (m_pending) {
            m_buffer += m_pending->text;
            m_pending.reset();
        }
    }

    std::deque<std::optional<Answer>> m_script;
    std::optional<Answer> m_pending;
    std::string m_buffer;
    std::vector<std::string> m_log;
    long m_poll = 0;
    long m_polls = 0;
    int m_openError = 0;
    bool m_open = false;
};
