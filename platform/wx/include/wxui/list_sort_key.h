// A list cell as the view sorts it: blank last, then numbers, addresses (family, bytes, port) and
// text without regard to case. A sort compares cells by their ranks, 64 bits each, and reads the
// whole cells only where two ranks are equal and not both exact.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/cstring.h"

namespace wxui {

// An ASCII capital as its small letter, any other unit as it is: how the view's sort and filter
// fold case.
inline char16_t Folded(char16_t ch) { return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch - u'A' + u'a') : ch; }

struct CellRank {
    enum Kind : uint8_t { Number, Address, Text, Blank };
    // The first 64 bits of the cell's value, in its kind's order.
    uint64_t value = 0;
    Kind kind = Blank;
    // The value is the whole key: equal exact ranks are equal cells.
    bool exact = true;
};

// A cell's whole key, read once for a sort of cells whose ranks are equal. It refers to the
// cell's text, which must outlive it.
struct CellKey {
    CellRank::Kind kind = CellRank::Blank;
    double number = 0;
    std::array<unsigned char, 17> address{};  // family byte, then the address
    long port = -1;
    std::u16string_view text;  // case not yet folded

    // Below, at or above zero as this cell sorts before, with or after the other, ascending.
    int Compare(const CellKey& other) const;
};

CellKey KeyOf(const CString& cell);
CellRank RankOf(const CString& cell);
// Below, at or above zero as a sorts before, with or after b, ascending.
int CompareCells(const CString& a, const CString& b);

// "192.0.2.1", "192.0.2.1:80", "0.0.0.0:*", "[2001:db8::1]:443", "::1": a cell the sort takes as
// an address.
bool ReadsAsAddress(const CString& cell);
// Digits with a point and a sign in front, as strtod reads them in the C locale; false for
// anything else.
bool ReadsAsNumber(std::u16string_view text, double& number);

}  // namespace wxui
