// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "serverset.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One HTTP response carrying an XML-RPC answer, taken as it arrives: the status line, the
// headers, then a body of exactly Content-Length characters, parsed with expat. Anything else (no
// length, a chunked body, a body over `longestBody`, a status other than 200, a document with a
// DOCTYPE, a fault) is a whole answer without a value, so the exchange ends at once rather than
// waiting for what will not come.
class FlrigAnswer
{
public:
    static constexpr std::size_t longestBody = 16 * 1024;
    static constexpr std::size_t longestHeaderLine = 1024;
    static constexpr int mostHeaders = 64;
    static constexpr std::size_t longestValue = 64;

    // Takes what arrived; true once the answer is whole.
    bool take(std::string_view text);
    bool whole() const { return m_whole; }
    // The value of the response's one parameter, as text: "14070000", "USB", "A"; empty for a
    // fault or a response that is none.
    const std::optional<std::string>& value() const { return m_value; }
    // The server said it closes the connection after this answer.
    bool closes() const { return m_closes; }

private:
    bool headerLine(std::string_view line, bool overlong);
    bool fail();

    LineCutter m_lines{longestHeaderLine};
    bool m_inBody = false;
    bool m_statusRead = false;
    bool m_whole = false;
    bool m_closes = false;
    int m_headers = 0;
    std::optional<std::size_t> m_length;
    std::string m_body;
    std::optional<std::string> m_value;
};

// The value of an XML-RPC methodResponse's one parameter (`<value>` text, or the text of the one
// type element inside it); empty for a fault, a document that is not well-formed, or one with a
// DOCTYPE (its entities could make a small answer huge).
std::optional<std::string> xmlRpcValue(std::string_view document);

// The hertz of flrig's frequency answer; empty for anything else, or 0, flrig's word that it has
// no frequency from the radio.
std::optional<std::int64_t> flrigHertz(std::string_view digits);

// The tick through flrig: "rig.get_AB" (the VFO), "rig.get_vfo" (its frequency in hertz) and
// "rig.get_mode", each an HTTP request on a connection kept open while the server keeps it. The
// model comes from "rig.get_xcvr". An empty answer, or a frequency of 0, is flrig's word that it
// has no answer from the radio.
class FlrigSet final : public ServerSet
{
public:
    TickAnswers tick(SerialLine& line, const TickListener& answered = {}) override;
    std::string_view unansweredCommand(const TickAnswers& answers) const override;
    std::string model(SerialLine& line) override;
    // A look asks "rig.get_vfo", then "rig.get_xcvr".
    void beginLook(SerialLine& line) override;
    Look continueLook(SerialLine& line) override;

    // The whole request for `method`, as sent to `host` ("127.0.0.1:12345").
    static std::string request(std::string_view method, std::string_view host);

private:
    // One call; its value, empty when there is none. `refused`: the server answered, empty.
    std::optional<std::string> call(SerialLine& line, std::string_view method, bool* refused);

    // An answer was given up on: HTTP cannot tell its late answer from the next one's, so the
    // connection is made again before the next request.
    bool m_stale = false;
    std::optional<FlrigAnswer> m_looked; // the answer a look waits for
    bool m_lookedFrequency = false;      // the look's frequency has been answered
};
