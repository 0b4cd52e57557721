// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "commandset.h"

#include <array>
#include <cstdint>
#include <string_view>

// The models the radios' answers name, from the makers' CAT references. A radio or a program that
// copies a model answers with its ID, so an ID names a model only within the set the frequency
// answer showed.

// What "ID;" answers: the digits after "ID".
struct AsciiModel
{
    CatSet set;
    std::string_view id;
    std::string_view model;
};

inline constexpr std::array<AsciiModel, 20> asciiModels{{
    {CatSet::Kenwood, "019", "TS-2000"},
    {CatSet::Kenwood, "020", "TS-480"}, // also the QMX and the (tr)uSDX
    {CatSet::Kenwood, "021", "TS-590S"},
    {CatSet::Kenwood, "022", "TS-990S"},
    {CatSet::Kenwood, "023", "TS-590SG"},
    {CatSet::Kenwood, "024", "TS-890S"},
    {CatSet::Kenwood, "017", "Elecraft K2/K3/KX2/KX3"},
    {CatSet::Yaesu, "0241", "FT-450"},
    {CatSet::Yaesu, "0244", "FT-450D"},
    {CatSet::Yaesu, "0310", "FT-950"},
    {CatSet::Yaesu, "0362", "FTDX5000"},
    {CatSet::Yaesu, "0462", "FTDX3000"},
    {CatSet::Yaesu, "0570", "FT-991"},
    {CatSet::Yaesu, "0583", "FTDX1200"},
    {CatSet::Yaesu, "0650", "FT-891"},
    {CatSet::Yaesu, "0670", "FT-991A"},
    {CatSet::Yaesu, "0681", "FTDX101D"},
    {CatSet::Yaesu, "0682", "FTDX101MP"},
    {CatSet::Yaesu, "0761", "FTDX10"},
    {CatSet::Yaesu, "0800", "FT-710"},
}};

// A CI-V radio's default address, which it answers from.
struct CivModel
{
    std::uint8_t address;
    std::string_view model;
};

inline constexpr std::array<CivModel, 16> civModels{{
    {0x94, "IC-7300"},
    {0xB6, "IC-7300MK2"},
    {0xA4, "IC-705"},
    {0x98, "IC-7610"},
    {0xA2, "IC-9700"},
    {0x88, "IC-7100"},
    {0x5E, "IC-718"},
    {0x8E, "IC-7851"},
    {0x96, "IC-R8600"},
    {0x7A, "IC-7600"},
    {0x76, "IC-7200"},
    {0x70, "IC-7000"},
    {0x7C, "IC-9100"},
    {0x80, "IC-7410"},
    {0xB2, "IC-7760"},
    {0xAC, "IC-905"},
}};

// The model an ID names within `set`; empty when the table has none.
std::string_view asciiModel(CatSet set, std::string_view id);

// The model at a CI-V address; an address the operator changed names none.
std::string_view civModel(std::uint8_t address);
