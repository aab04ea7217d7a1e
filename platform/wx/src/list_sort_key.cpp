#include "wxui/list_sort_key.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>
#include <tuple>

namespace wxui {
namespace {

bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

bool IsHexDigit(char16_t ch) { return IsDigit(ch) || (Folded(ch) >= u'a' && Folded(ch) <= u'f'); }

// Cells that sort together share long beginnings, compared as they are before any folding.
int CompareFolded(std::u16string_view a, std::u16string_view b) {
    const size_t shared = static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    for (size_t i = shared; i < a.size() && i < b.size(); ++i)
        if (Folded(a[i]) != Folded(b[i])) return Folded(a[i]) < Folded(b[i]) ? -1 : 1;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// A number past the fast path's reach (more than 19 significant digits or 22 decimals): rare
// enough to be narrowed and read by the library.
bool ReadLongNumber(std::u16string_view text, bool large, double& number) {
    std::string ascii(text.begin() + (text.front() == u'+' ? 1 : 0), text.end());
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), number, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // Beyond the doubles, as strtod gives it: infinity above, zero below.
        number = large ? std::numeric_limits<double>::infinity() : 0.0;
        if (ascii.front() == '-') number = -number;
        return true;
    }
    return error == std::errc() && end == ascii.data() + ascii.size();
}

// "192.0.2.1", "192.0.2.1:80", "0.0.0.0:*", "[2001:db8::1]:443", "::1".
bool ParseAddress(std::u16string_view text, CellKey& key) {
    std::u16string_view host = text, port;
    if (!text.empty() && text.front() == u'[') {
        const size_t close = text.find(u']');
        if (close == std::u16string_view::npos) return false;
        if (close + 1 < text.size()) {
            if (text[close + 1] != u':') return false;
            port = text.substr(close + 2);
        }
        host = text.substr(1, close - 1);
    } else if (std::count(text.begin(), text.end(), u':') == 1) {
        port = text.substr(text.find(u':') + 1);
        host = text.substr(0, text.find(u':'));
    }
    // Every address starts so and is shorter than this.
    std::array<char, 64> ascii{};
    if (host.empty() || host.size() >= ascii.size() || !(IsHexDigit(host.front()) || host.front() == u':')) return false;
    for (size_t i = 0; i < host.size(); ++i) {
        if (host[i] == 0 || host[i] >= 0x80) return false;
        ascii[i] = static_cast<char>(host[i]);
    }
    unsigned char bytes[16] = {};
    if (inet_pton(AF_INET, ascii.data(), bytes) == 1) key.address[0] = 4;
    else if (inet_pton(AF_INET6, ascii.data(), bytes) == 1) key.address[0] = 6;
    else return false;
    std::copy(std::begin(bytes), std::end(bytes), key.address.begin() + 1);
    if (!port.empty() && port != u"*") {
        double number = 0;
        if (!ReadsAsNumber(port, number)) return false;
        key.port = static_cast<long>(std::clamp(number, -1e18, 1e18));
    }
    return true;
}

}  // namespace

bool ReadsAsNumber(std::u16string_view text, double& number) {
    // The digits as one integer and the number of decimals: exact doubles both, while the
    // integer has at most 53 bits and the decimals are at most 22, so that one division rounds
    // as strtod does.
    constexpr std::array<double, 23> kPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = !text.empty() && text.front() == u'-';
    const size_t start = !text.empty() && (text.front() == u'+' || negative) ? 1 : 0;
    uint64_t digits = 0;
    size_t significant = 0, decimals = 0;
    bool point = false, anyDigit = false, whole = false;  // whole: a digit other than 0 before the point
    for (size_t i = start; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (ch == u'.' && !point) {
            point = true;
            continue;
        }
        if (!IsDigit(ch)) return false;
        anyDigit = true;
        decimals += point;
        whole |= !point && ch != u'0';
        if (significant == 0 && ch == u'0') continue;
        if (++significant <= 19) digits = digits * 10 + static_cast<uint64_t>(ch - u'0');
    }
    if (!anyDigit) return false;
    if (significant > 19 || digits > (uint64_t{1} << 53) || decimals >= kPowersOfTen.size())
        return ReadLongNumber(text, whole, number);
    number = static_cast<double>(digits) / kPowersOfTen[decimals];
    if (negative) number = -number;
    return true;
}

int CellKey::Compare(const CellKey& other) const {
    if (kind != other.kind) return kind < other.kind ? -1 : 1;
    switch (kind) {
        case CellRank::Number: return number < other.number ? -1 : other.number < number ? 1 : 0;
        case CellRank::Address: {
            const auto order = std::tie(address, port) <=> std::tie(other.address, other.port);
            return order < 0 ? -1 : order > 0 ? 1 : 0;
        }
        case CellRank::Text: return CompareFolded(text, other.text);
        default: return 0;
    }
}

CellKey KeyOf(const CString& cell) {
    CellKey key;
    const std::u16string_view text = cell.str();
    if (text.empty()) return key;
    if (ReadsAsNumber(text, key.number)) key.kind = CellRank::Number;
    else if (ParseAddress(text, key)) key.kind = CellRank::Address;
    else {
        key.kind = CellRank::Text;
        key.text = text;
    }
    return key;
}

bool ReadsAsAddress(const CString& cell) {
    CellKey key;
    return ParseAddress(cell.str(), key);
}

CellRank RankOf(const CString& cell) {
    const CellKey key = KeyOf(cell);
    CellRank rank;
    rank.kind = key.kind;
    switch (key.kind) {
        case CellRank::Number: {
            // The double's bits, turned so that they order as the numbers do.
            const uint64_t bits = std::bit_cast<uint64_t>(key.number == 0 ? 0.0 : key.number);  // -0 is 0
            rank.value = bits >> 63 ? ~bits : bits | (uint64_t{1} << 63);
            break;
        }
        case CellRank::Address:
            if (key.address[0] == 4) {
                // The four bytes, then the port (-1, none, first), whole where it is below 2^31 - 2;
                // the top bit stays clear, for IPv6 addresses.
                constexpr long kPorts = 0x7FFFFFFFL;
                for (size_t i = 1; i <= 4; ++i) rank.value = rank.value << 8 | key.address[i];
                rank.exact = key.port >= -1 && key.port + 1 < kPorts;
                rank.value = rank.value << 31 | static_cast<uint64_t>(std::clamp(key.port + 1, 0L, kPorts));
            } else {
                for (size_t i = 1; i <= 8; ++i) rank.value = rank.value << 8 | key.address[i];
                rank.value = uint64_t{1} << 63 | rank.value >> 1;  // after every IPv4 address
                rank.exact = false;
            }
            break;
        case CellRank::Text:
            // The first four characters; a shorter text without a NUL, which the value's padding
            // would stand for, is the whole key.
            for (size_t i = 0; i < 4; ++i) rank.value = rank.value << 16 | (i < key.text.size() ? Folded(key.text[i]) : 0);
            rank.exact = key.text.size() <= 4 && key.text.find(u'\0') == std::u16string_view::npos;
            break;
        default: break;
    }
    return rank;
}

int CompareCells(const CString& a, const CString& b) { return a == b ? 0 : KeyOf(a).Compare(KeyOf(b)); }

}  // namespace wxui
