#include "catexchanges.h"

#include <algorithm>

namespace {

constexpr int vfoReplyLength = 4;
constexpr int frequencyReplyLength = 14;
constexpr int modeReplyLength = 4;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<std::string> CatExchange(SerialLine& line, std::string_view command, int minimumCount)
{
    line.raiseRts();
    line.discardInput();
    line.write(command);

    // Poll `waitBound` + 1 is the last one taken; a count that first reaches `minimumCount`
    // on poll `waitBound` or later is a time-out all the same.
    long counter = 0;
    int count = 0;
    do {
        counter = line.awaitPoll(counter + 1, waitBound + 1, minimumCount);
        count = line.count();
    } while (count < minimumCount && counter <= waitBound);

    if (counter >= waitBound)
        return std::nullopt; // what has arrived stays for the next discard
    return line.read();
}

std::optional<ReceiveVfo> ReadReceiveVfo(SerialLine& line)
{
    const auto reply = CatExchange(line, "FR;", vfoReplyLength);
    if (!reply)
        return std::nullopt;
    if (*reply == "FR0;")
        return ReceiveVfo{"VFO A", "FA;"};
    return ReceiveVfo{"VFO B", "FB;"};
}

std::optional<double> ReadFrequency(SerialLine& line, std::string_view frequencyCommand)
{
    const auto reply = CatExchange(line, frequencyCommand, frequencyReplyLength);
    if (!reply || reply->size() < 13)
        return std::nullopt;
    // Characters 6 to 13, counted from 1: the last eight of the eleven hertz digits.
    const std::string_view digits = std::string_view(*reply).substr(5, 8);
    if (!std::all_of(digits.begin(), digits.end(), isDigit))
        return std::nullopt;
    long hertz = 0;
    for (char c : digits)
        hertz = hertz * 10 + (c - '0');
    return static_cast<double>(hertz) / 1e6;
}

std::optional<ModeReading> ReadMode(SerialLine& line)
{
    const auto reply = CatExchange(line, "MD;", modeReplyLength);
    if (!reply || reply->size() < 3 || !isDigit((*reply)[2]))
        return std::nullopt;
    const int code = (*reply)[2] - '0';
    for (const ModeCode& mode : modeTable) {
        if (mode.code == code)
            return ModeReading{mode.modeText, mode.modeClass};
    }
    return ModeReading{};
}
