// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The rig servers' protocols, rigctld's extended responses and flrig's XML-RPC over HTTP, each
// against a server that says anything: the first byte picks the protocol, then each byte counted
// out by a length byte is what the server sends after one question, in pieces. Every reading must
// be a value the server sent in this tick, in the shape the display takes; only the protocol's
// own questions go out, and every tick ends. A look, asked without waiting, comes first: it ends,
// finds a radio only where the server sent a frequency, and keeps no longer a model than a tick.

#include "flrigset.h"
#include "rigctldset.h"
#include "serialline.h"
#include "servermodes.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void finding(const char* what, std::string_view shown)
{
    std::fprintf(stderr, "fuzz finding: %s: \"%.*s\"\n", what, static_cast<int>(shown.size()),
                 shown.data());
    std::abort();
}

// A server connection that answers each question with the next chunk of the input, a few
// characters a poll; the waits take no time.
class ServerScript final : public SerialLine
{
public:
    explicit ServerScript(std::string_view input) : m_input(input) {}

    std::optional<OpenFailure> open(const std::string&) override
    {
        m_open = !m_refuseOpen;
        return m_open ? std::nullopt : std::optional(OpenFailure{"server", 111});
    }
    void close() override { m_open = false; }
    void raiseRts() override {}
    void discardInput() override { m_waiting.clear(); }
    void write(std::string_view text) override
    {
        m_written.emplace_back(text);
        // The next chunk: a length byte, then that many characters; the input's end is silence.
        m_pending.clear();
        if (m_input.empty()) {
            m_refuseOpen = true; // once drained, the server is gone
            return;
        }
        const std::size_t length = static_cast<std::uint8_t>(m_input.front()) * 4;
        m_input.remove_prefix(1);
        m_pending = std::string(m_input.substr(0, length));
        m_input.remove_prefix(std::min(length, m_input.size()));
        m_delivered += m_pending;
    }
    int count() override
    {
        const std::size_t piece = std::min<std::size_t>(m_pending.size(), 7);
        m_waiting += m_pending.substr(0, piece);
        m_pending.erase(0, piece);
        return static_cast<int>(m_waiting.size());
    }
    std::string read() override
    {
        std::string all;
        all.swap(m_waiting);
        return all;
    }
    bool isOpen() const override { return m_open; }
    bool isLost() const override { return false; }
    std::string device() const override { return "127.0.0.1:1"; }

    // Everything the server sent since the last call.
    std::string takeDelivered()
    {
        std::string all;
        all.swap(m_delivered);
        return all;
    }
    const std::vector<std::string>& written() const { return m_written; }
    bool drained() const { return m_input.empty() && m_pending.empty(); }

private:
    std::string_view m_input;
    std::string m_pending;
    std::string m_waiting;
    std::string m_delivered;
    std::vector<std::string> m_written;
    bool m_open = false;
    bool m_refuseOpen = false;
};

void checkTick(const TickAnswers& answers, std::string_view delivered, bool flrig)
{
    if (answers.frequency && !answers.vfo)
        finding("frequency without a VFO", "");
    if (answers.mode && !answers.frequency)
        finding("mode without a frequency", answers.mode->modeText);
    if (answers.frequency) {
        const double mhz = *answers.frequency;
        if (!std::isfinite(mhz) || mhz <= (flrig ? 0 : -1) || mhz >= 1e5)
            finding("frequency that is none", std::to_string(mhz));
        const long long hertz = std::llround(mhz * 1e6);
        if (static_cast<double>(hertz) / 1e6 != mhz)
            finding("frequency not a whole number of hertz", std::to_string(mhz));
        // The hertz were sent, as digits, in this tick.
        if (delivered.find(std::to_string(hertz)) == std::string_view::npos)
            finding("frequency the server never sent", std::to_string(hertz));
    }
    if (answers.mode && !answers.mode->modeText.empty() &&
        serverMode(answers.mode->modeText).modeText.empty() &&
        delivered.find(answers.mode->modeText) == std::string_view::npos)
        finding("mode from nowhere", answers.mode->modeText);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool flrig = (data[0] & 1) != 0;
    ServerScript line(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    (void)line.open("127.0.0.1:1");
    std::unique_ptr<ServerSet> set = flrig ? std::unique_ptr<ServerSet>(new FlrigSet)
                                           : std::unique_ptr<ServerSet>(new RigctldSet);
    set->setAnswerBound(64);
    set->beginLook(line);
    ServerSet::Look look = ServerSet::Look::Asking;
    for (int step = 0; step < 256 && look == ServerSet::Look::Asking; ++step)
        look = set->continueLook(line);
    const std::string lookedAt = line.takeDelivered();
    if (look == ServerSet::Look::Radio || look == ServerSet::Look::StandIn) {
        if (lookedAt.find_first_of("123456789") == std::string::npos)
            finding("a radio found without a frequency", lookedAt);
        if (set->lookedModel().size() > FlrigAnswer::longestValue)
            finding("looked-at model longer than any value kept", set->lookedModel());
    }
    for (int tick = 0; tick < 64 && !line.drained(); ++tick) {
        const TickAnswers answers = set->tick(line);
        checkTick(answers, line.takeDelivered(), flrig);
        if (tick % 8 == 7 && set->model(line).size() > FlrigAnswer::longestValue)
            finding("model longer than any value kept", "");
        line.takeDelivered();
    }
    for (const std::string& question : line.written()) {
        const bool asked = flrig ? question.starts_with("POST /RPC2 HTTP/1.1\r\n") &&
                                       question.find("<methodName>rig.get_") != std::string::npos
                                 : question == "+v\n" || question == "+f\n" || question == "+m\n" ||
                                       question == "+\\dump_caps\n";
        if (!asked)
            finding("a question the protocol has no use for", question);
    }
    return 0;
}
