#include "wxui/list_row_order.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <tuple>

namespace wxui {
namespace {

char16_t Folded(char16_t ch) { return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch - u'A' + u'a') : ch; }

std::u16string FoldCase(const std::u16string& text) {
    std::u16string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), Folded);
    return folded;
}

}  // namespace

// A cell as it sorts: blank last, then numbers, addresses (family, bytes, port) and text.
struct ListRowOrder::SortKey {
    enum Kind { Number, Address, Text, Blank } kind = Blank;
    double number = 0;
    std::array<unsigned char, 17> address{};  // family byte, then the address
    long port = -1;
    std::u16string text;

    // Below, at or above zero as this key sorts before, with or after the other.
    int Compare(const SortKey& other) const {
        if (kind != other.kind) return kind < other.kind ? -1 : 1;
        switch (kind) {
            case Number: return number < other.number ? -1 : other.number < number ? 1 : 0;
            case Address: {
                const auto order = std::tie(address, port) <=> std::tie(other.address, other.port);
                return order < 0 ? -1 : order > 0 ? 1 : 0;
            }
            case Text: return text.compare(other.text);
            default: return 0;
        }
    }
};

namespace {

using SortKey = ListRowOrder::SortKey;

// The key's first 64 bits of value with its kind, as an order: a lower kind or value sorts
// first; equal ones need the whole key unless the value is the whole key (exact).
struct Ranked {
    uint32_t kind;
    bool exact;
    uint64_t value;
    int row;
};

Ranked RankOf(const SortKey& key, bool ascending, int row) {
    if (key.kind == SortKey::Blank) return {3, true, 0, row};  // last either way
    uint64_t value = 0;
    bool exact = true;
    switch (key.kind) {
        case SortKey::Number: {
            // The double's bits, turned so that they order as the numbers do.
            const uint64_t bits = std::bit_cast<uint64_t>(key.number == 0 ? 0.0 : key.number);  // -0 is 0
            value = bits >> 63 ? ~bits : bits | (uint64_t{1} << 63);
            break;
        }
        case SortKey::Address:
            if (key.address[0] == 4) {
                // The four bytes, then the port (-1, none, first).
                for (size_t i = 1; i <= 4; ++i) value = value << 8 | key.address[i];
                exact = key.port < 65535;  // 65535 and above may share a value
                value = value << 17 | static_cast<uint64_t>(std::clamp(key.port + 1, 0L, 65536L));
            } else {
                for (size_t i = 1; i <= 8; ++i) value = value << 8 | key.address[i];
                value = uint64_t{1} << 63 | value >> 1;  // after every IPv4 address
                exact = false;
            }
            break;
        default:
            for (size_t i = 0; i < 4; ++i) value = value << 16 | (i < key.text.size() ? key.text[i] : 0);
            exact = false;
            break;
    }
    const uint32_t kind = static_cast<uint32_t>(key.kind);
    return ascending ? Ranked{kind, exact, value, row} : Ranked{2 - kind, exact, ~value, row};
}

bool ParseNumber(const std::string& text, double& number) {
    if (text.empty() || text.find_first_not_of("0123456789.-+") != std::string::npos) return false;
    char* end = nullptr;
    number = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

// "192.0.2.1", "192.0.2.1:80", "0.0.0.0:*", "[2001:db8::1]:443", "::1".
bool ParseAddress(std::string text, SortKey& key) {
    std::string port;
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos) return false;
        if (close + 1 < text.size()) {
            if (text[close + 1] != ':') return false;
            port = text.substr(close + 2);
        }
        text = text.substr(1, close - 1);
    } else if (std::count(text.begin(), text.end(), ':') == 1) {
        port = text.substr(text.find(':') + 1);
        text = text.substr(0, text.find(':'));
    }
    unsigned char bytes[16] = {};
    if (inet_pton(AF_INET, text.c_str(), bytes) == 1) key.address[0] = 4;
    else if (inet_pton(AF_INET6, text.c_str(), bytes) == 1) key.address[0] = 6;
    else return false;
    std::copy(std::begin(bytes), std::end(bytes), key.address.begin() + 1);
    if (!port.empty() && port != "*") {
        double number = 0;
        if (!ParseNumber(port, number)) return false;
        key.port = static_cast<long>(number);
    }
    return true;
}

SortKey KeyOf(const CString& cell) {
    SortKey key;
    const std::string text = ToUtf8(cell);
    if (text.empty()) return key;
    if (ParseNumber(text, key.number)) key.kind = SortKey::Number;
    else if (ParseAddress(text, key)) key.kind = SortKey::Address;
    else {
        key.kind = SortKey::Text;
        key.text = FoldCase(cell.str());
    }
    return key;
}

const CString& Cell(const afx::ListRow& row, int column) {
    static const CString blank;
    return column >= 0 && column < static_cast<int>(row.cells.size()) ? row.cells[static_cast<size_t>(column)] : blank;
}

bool Contains(const afx::ListRow& row, const std::u16string& folded) {
    const auto same = [](char16_t cell, char16_t wanted) { return Folded(cell) == wanted; };
    return std::any_of(row.cells.begin(), row.cells.end(), [&](const CString& cell) {
        return std::search(cell.str().begin(), cell.str().end(), folded.begin(), folded.end(), same) != cell.str().end();
    });
}

// Whether the last order holds exactly the rows now shown (ascending, all below count).
bool SameRows(const std::vector<int>& last, const std::vector<int>& ascending, size_t count) {
    if (last.size() != ascending.size()) return false;
    if (ascending.size() == count) return std::all_of(last.begin(), last.end(), [count](int row) { return static_cast<size_t>(row) < count; });
    std::vector<bool> shown(count);
    for (const int row : ascending) shown[static_cast<size_t>(row)] = true;
    return std::all_of(last.begin(), last.end(), [&](int row) { return static_cast<size_t>(row) < count && shown[static_cast<size_t>(row)]; });
}

}  // namespace

bool ReadsAsAddress(const CString& cell) {
    SortKey key;
    return ParseAddress(ToUtf8(cell), key);
}

ListRowOrder::ListRowOrder() = default;
ListRowOrder::~ListRowOrder() = default;

void ListRowOrder::SortBy(int column, bool ascending) {
    if (column != m_column) m_keyTexts.clear();
    m_column = column;
    m_ascending = ascending;
    m_sorted.clear();
}

void ListRowOrder::SetFilter(const std::u16string& text) { m_filter = FoldCase(text); }

// A refresh rewrites every row, as a rule with the texts it had: a key is read again only where
// its cell's text changed, and an order the new keys leave sorted stays without sorting again.
void ListRowOrder::UpdateKeys(const std::vector<afx::ListRow>& rows) {
    m_keyTexts.resize(rows.size());
    m_keys.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const CString& cell = Cell(rows[i], m_column);
        if (i < m_keyCount && m_keyTexts[i] == cell) continue;
        m_keyTexts[i] = cell;
        m_keys[i] = KeyOf(cell);
    }
    m_keyCount = rows.size();
}

void ListRowOrder::Update(const std::vector<afx::ListRow>& rows) {
    m_modelCount = rows.size();
    m_modelRowOf.clear();
    m_viewRowOf.clear();
    if (m_keyTexts.empty()) m_keyCount = 0;
    if (IsIdentity()) return;
    for (size_t i = 0; i < rows.size(); ++i)
        if (m_filter.empty() || Contains(rows[i], m_filter)) m_modelRowOf.push_back(static_cast<int>(i));
    if (m_column >= 0) {
        UpdateKeys(rows);
        // The last order, where it holds the same rows, is as a rule still sorted or nearly so.
        SortRows(SameRows(m_sorted, m_modelRowOf, rows.size()) ? m_sorted : m_modelRowOf);
        m_sorted = m_modelRowOf;
    }
    m_viewRowOf.assign(rows.size(), -1);
    for (size_t view = 0; view < m_modelRowOf.size(); ++view) m_viewRowOf[static_cast<size_t>(m_modelRowOf[view])] = static_cast<int>(view);
}

// Sorts the rows by their ranks, side by side in memory, and by the whole keys only where the
// ranks cannot tell; blank cells last whichever way, ties in the model's order. Rows already in
// order cost one pass.
void ListRowOrder::SortRows(const std::vector<int>& from) {
    std::vector<Ranked> ranked;
    ranked.reserve(from.size());
    for (const int row : from) ranked.push_back(RankOf(m_keys[static_cast<size_t>(row)], m_ascending, row));
    const auto less = [&](const Ranked& a, const Ranked& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        if (a.value != b.value) return a.value < b.value;
        if (!(a.exact && b.exact)) {
            // The same kind, neither blank.
            const int order = m_keys[static_cast<size_t>(a.row)].Compare(m_keys[static_cast<size_t>(b.row)]);
            if (order != 0) return m_ascending ? order < 0 : order > 0;
        }
        return a.row < b.row;
    };
    if (!std::is_sorted(ranked.begin(), ranked.end(), less)) std::stable_sort(ranked.begin(), ranked.end(), less);
    m_modelRowOf.resize(ranked.size());
    for (size_t i = 0; i < ranked.size(); ++i) m_modelRowOf[i] = ranked[i].row;
}

int ListRowOrder::Count() const { return IsIdentity() ? static_cast<int>(m_modelCount) : static_cast<int>(m_modelRowOf.size()); }

int ListRowOrder::ModelRow(int viewRow) const {
    if (viewRow < 0 || viewRow >= Count()) return -1;
    return IsIdentity() ? viewRow : m_modelRowOf[static_cast<size_t>(viewRow)];
}

int ListRowOrder::ViewRow(int modelRow) const {
    if (modelRow < 0 || modelRow >= static_cast<int>(m_modelCount)) return -1;
    return IsIdentity() ? modelRow : m_viewRowOf[static_cast<size_t>(modelRow)];
}

}  // namespace wxui
