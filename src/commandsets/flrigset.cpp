// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "flrigset.h"

#include "servermodes.h"

#include <expat.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

constexpr std::string_view vfoMethod = "rig.get_AB";
constexpr std::string_view frequencyMethod = "rig.get_vfo";
constexpr std::string_view modeMethod = "rig.get_mode";
constexpr std::string_view modelMethod = "rig.get_xcvr";
// Eleven digits keep the largest answer, 99,999,999,999 Hz, well inside an int64.
constexpr std::size_t frequencyDigits = 11;

const ReceiveVfo vfoA{"VFO A", frequencyMethod};
const ReceiveVfo vfoB{"VFO B", frequencyMethod};

// Only ASCII A to Z are folded, by adding 32. Callers also compare the name's size, so
// "Content-Length" matches in any case, and a longer name that starts with it does not.
bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
               return lower(a) == lower(b);
           });
}

// Walks an XML-RPC response with expat, keeping the text of the first parameter's value.
struct ValueWalk
{
    XML_Parser parser = nullptr;
    int depth = 0;
    int valueDepth = 0; // depth of the parameter's <value>, 0 until it opens
    bool fault = false;
    bool done = false; // the value has closed
    bool tooLong = false;
    std::string text;

    static void start(void* data, const XML_Char* name, const XML_Char** /*attributes*/)
    {
        auto* walk = static_cast<ValueWalk*>(data);
        // The first <value> opened, at whatever depth, becomes the parameter's. Text of elements
        // nested inside it, such as <string>, is kept too.
        ++walk->depth;
        const std::string_view element(name);
        if (element == "fault")
            walk->fault = true;
        if (element == "value" && walk->valueDepth == 0 && !walk->done)
            walk->valueDepth = walk->depth;
    }
    static void end(void* data, const XML_Char* /*name*/)
    {
        auto* walk = static_cast<ValueWalk*>(data);
        // Closing the element at the value's depth ends the value. Then -1 stops start from
        // choosing another value and stops characters from appending.
        if (walk->depth == walk->valueDepth) {
            walk->done = true;
            walk->valueDepth = -1;
        }
        --walk->depth;
    }
    static void characters(void* data, const XML_Char* characters, int length)
    {
        auto* walk = static_cast<ValueWalk*>(data);
        if (walk->valueDepth <= 0 || walk->done)
            return;
        // Text past longestValue is flagged rather than kept, so the stored text stays bounded and
        // the whole value is rejected.
        if (walk->text.size() + static_cast<std::size_t>(length) > FlrigAnswer::longestValue)
            walk->tooLong = true;
        else
            walk->text.append(characters, static_cast<std::size_t>(length));
    }
    static void doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        // No answer of flrig's declares a document type; one that does is not trusted.
        auto* walk = static_cast<ValueWalk*>(data);
        walk->fault = true;
        // Stopping without resume makes XML_Parse return an error, so the value is refused on both
        // counts.
        XML_StopParser(walk->parser, XML_FALSE);
    }
};

} // namespace

std::optional<std::string> xmlRpcValue(std::string_view document)
{
    const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate("UTF-8"),
                                                                         XML_ParserFree);
    if (!parser)
        return std::nullopt;
    ValueWalk walk;
    walk.parser = parser.get();
    XML_SetUserData(parser.get(), &walk);
    XML_SetElementHandler(parser.get(), ValueWalk::start, ValueWalk::end);
    XML_SetCharacterDataHandler(parser.get(), ValueWalk::characters);
    XML_SetStartDoctypeDeclHandler(parser.get(), ValueWalk::doctype);
    // Parsed as one final piece, so a document left unclosed is an error.
    const XML_Status status =
        XML_Parse(parser.get(), document.data(), static_cast<int>(document.size()), XML_TRUE);
    // A malformed body, a fault, a value never closed or one too long all give no value.
    if (status != XML_STATUS_OK || walk.fault || !walk.done || walk.tooLong)
        return std::nullopt;
    return std::string(trimmed(walk.text));
}

// Returning true stops the header lines. With m_whole set, take reports the answer complete, with
// no value.
bool FlrigAnswer::fail()
{
    m_value.reset();
    m_whole = true;
    return true;
}

bool FlrigAnswer::headerLine(std::string_view line, bool overlong)
{
    // Every line, the status line included, counts toward mostHeaders.
    if (overlong || ++m_headers > mostHeaders)
        return fail();
    if (!m_statusRead) {
        // "HTTP/1.1 200 OK": any other status carries no answer.
        m_statusRead = true;
        // "HTTP/1.1 200 OK" and "HTTP/1.0 200" pass. "HTTP/1.1 2000" fails, since its thirteenth
        // character is no space.
        const bool ok = line.size() >= 12 && line.starts_with("HTTP/1.") &&
                        line.substr(8, 4) == " 200" && (line.size() == 12 || line[12] == ' ');
        return ok ? false : fail();
    }
    if (line.empty()) {
        // The body needs a declared length within longestBody; without one, nothing tells where
        // the answer ends.
        if (!m_length || *m_length > longestBody)
            return fail();
        m_inBody = true;
        return true; // the rest of this piece is body
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (startsWithNoCase(name, "Content-Length") && name.size() == 14) {
        // At most nine digits keep stoul far from overflow. A later Content-Length replaces an
        // earlier one.
        if (value.empty() || value.size() > 9 || !std::ranges::all_of(value, isDigit))
            return fail();
        m_length = static_cast<std::size_t>(std::stoul(std::string(value)));
    } else if (startsWithNoCase(name, "Transfer-Encoding") && name.size() == 17) {
        return fail(); // a chunked body: not what flrig sends
    } else if (startsWithNoCase(name, "Connection") && name.size() == 10) {
        // Any value beginning "close", in any case, marks the connection as closing after this
        // answer.
        m_closes = startsWithNoCase(value, "close");
    }
    return false;
}

bool FlrigAnswer::take(std::string_view text)
{
    if (m_whole)
        return true;
    if (!m_inBody) {
        const auto used = m_lines.feed(text, [this](std::string_view line, bool overlong) {
            return headerLine(line, overlong);
        });
        if (m_whole || !used)
            return m_whole;
        text.remove_prefix(*used); // what follows the blank line is the body's start
    }
    // m_length is always set here, since the blank line fails without it. Bytes beyond it are
    // dropped: with a length of 120, 100 bytes held and a 30-byte piece, 20 are appended and the
    // body is parsed.
    const std::size_t wanted = *m_length - m_body.size();
    m_body.append(text.substr(0, wanted));
    if (m_body.size() < *m_length)
        return false;
    // A failed parse leaves m_value empty, which call treats as a refusal.
    m_value = xmlRpcValue(m_body);
    m_whole = true;
    return true;
}

std::optional<std::int64_t> flrigHertz(std::string_view digits)
{
    // Accepts one to eleven decimal digits, but not zero. "14074000" gives 14074000 Hz, while "0",
    // "", "14.074" and twelve digits give nothing.
    if (digits.empty() || digits.size() > frequencyDigits || !std::ranges::all_of(digits, isDigit))
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    if (value == 0)
        return std::nullopt;
    return value;
}

std::string FlrigSet::request(std::string_view method, std::string_view host)
{
    const std::string body = "<?xml version=\"1.0\"?><methodCall><methodName>" +
                             std::string(method) + "</methodName><params></params></methodCall>";
    // The Host header carries the line's device name, and Content-Length is the body's byte count.
    return "POST /RPC2 HTTP/1.1\r\nHost: " + std::string(host) +
           "\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

std::optional<std::string> FlrigSet::call(SerialLine& line, std::string_view method, bool* refused)
{
    *refused = false;
    // A stale connection is opened again first. If that fails there is no answer, and refused
    // stays false.
    if (!connectAgainIfNeeded(line, m_stale))
        return std::nullopt;
    FlrigAnswer answer;
    if (!serverExchange(line, request(method, line.device()), answerBound(),
                        [&answer](std::string_view text) { return answer.take(text); })) {
        // A failed exchange leaves the connection stale, so the next call connects again.
        m_stale = true;
        return std::nullopt;
    }
    // A server that closes after each answer is connected to again at once, so that the
    // connection stays open between ticks unless the server is gone.
    m_stale = answer.closes() || line.isLost();
    if (m_stale)
        connectAgainIfNeeded(line, m_stale);
    const auto& value = answer.value();
    *refused = !value || value->empty();
    if (*refused)
        return std::nullopt;
    return value;
}

TickAnswers FlrigSet::tick(SerialLine& line, const TickListener& answered)
{
    TickAnswers answers;
    const auto vfo = call(line, vfoMethod, &answers.refused);
    if (!vfo)
        return answers;
    // Only "B" selects VFO B; any other answer, "A" included, is taken as VFO A.
    answers.vfo = *vfo == "B" ? vfoB : vfoA;
    return finishTick(
        answers, true, answered,
        [&](bool* refused) -> std::optional<double> {
            const auto answer = call(line, frequencyMethod, refused);
            if (!answer)
                return std::nullopt;
            const auto hertz = flrigHertz(*answer);
            // flrig answers 0 while it has no frequency from the radio.
            *refused = *answer == "0";
            if (!hertz)
                return std::nullopt;
            return static_cast<double>(*hertz) / 1e6;
        },
        [&](bool* refused) -> std::optional<ModeReading> {
            const auto name = call(line, modeMethod, refused);
            return name ? std::optional(serverMode(*name)) : std::nullopt;
        });
}

std::string_view FlrigSet::unansweredCommand(const TickAnswers& answers) const
{
    if (!answers.vfo)
        return vfoMethod;
    if (!answers.frequency)
        return frequencyMethod;
    return modeMethod;
}

std::string FlrigSet::model(SerialLine& line)
{
    bool refused = false;
    // An unanswered or refused model read gives an empty name.
    return call(line, modelMethod, &refused).value_or(std::string());
}

// Starts the look without waiting: the frequency request goes out, and continueLook takes the
// answers as they arrive. What an earlier look left is cleared first.
void FlrigSet::beginLook(SerialLine& line)
{
    m_lookedModel.clear();
    m_lookedFrequency = false;
    m_looked.emplace();
    line.write(request(frequencyMethod, line.device()));
}

ServerSet::Look FlrigSet::continueLook(SerialLine& line)
{
    // When awaitLookAnswer returns a Look, it is handed back unchanged; otherwise m_looked holds a
    // whole answer.
    if (const std::optional<Look> pending = awaitLookAnswer(line, m_looked))
        return *pending;
    const auto& value = m_looked->value();
    if (!m_lookedFrequency) {
        // The first answer must be a usable frequency; "0", a refusal or a malformed answer ends
        // the look with no radio.
        if (!value || !flrigHertz(*value)) {
            m_looked.reset();
            return Look::NoFrequency;
        }
        // A server that closes after each answer is asked for nothing more: its radio goes
        // unnamed, and the first tick connects again.
        if (m_looked->closes()) {
            m_stale = true;
            m_looked.reset();
            return Look::Radio;
        }
        // Second stage: the model is asked for on the same connection.
        m_lookedFrequency = true;
        m_looked.emplace();
        line.write(request(modelMethod, line.device()));
        return Look::Asking;
    }
    // A model read that failed leaves the radio unnamed but still found. A server that closes
    // marks the connection stale for the first tick.
    m_lookedModel = value.value_or(std::string());
    m_stale = m_looked->closes();
    m_looked.reset();
    return Look::Radio;
}
