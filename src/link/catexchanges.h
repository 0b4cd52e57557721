#pragma once

#include "serialline.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The three request/reply exchanges of the radio's CAT command set that each poll tick runs.
// Every result is either the values or std::nullopt for a time-out.

// The reply wait gives up after this many polls of the receive count (about 200 ms on the
// real line, where poll k falls due k x 10 us after the command).
inline constexpr long waitBound = 20000;

struct ModeCode
{
    int code;
    std::string_view modeText;
    std::string_view modeClass;
};

// In the order the codes are compared. Any other code gives empty text and class.
inline constexpr std::array<ModeCode, 8> modeTable{{
    {3, "CW", "CW"},
    {1, "LSB", "not cw"},
    {2, "USB", "not cw"},
    {4, "FM", "not cw"},
    {5, "AM", "not cw"},
    {6, "FSK", "not cw"},
    {7, "CR-R", "not cw"},
    {9, "FSK-R", "not cw"},
}};

struct ReceiveVfo
{
    std::string_view vfoText;          // "VFO A" or "VFO B"
    std::string_view frequencyCommand; // "FA;" or "FB;", chosen with the VFO
};

struct ModeReading
{
    std::string_view modeText;
    std::string_view modeClass;
};

// One exchange: raise RTS, discard input, write the command, then poll the receive count until
// `minimumCount` characters wait. Succeeds only on polls 1 to waitBound - 1; then returns every
// waiting character.
std::optional<std::string> CatExchange(SerialLine& line, std::string_view command,
                                       int minimumCount);

std::optional<ReceiveVfo> ReadReceiveVfo(SerialLine& line);

// MHz from characters 6 to 13 of the reply (hertz modulo 10^8). A reply whose characters there
// are not all decimal digits counts as a time-out.
std::optional<double> ReadFrequency(SerialLine& line, std::string_view frequencyCommand);

// A reply whose third character is not a decimal digit counts as a time-out.
std::optional<ModeReading> ReadMode(SerialLine& line);
