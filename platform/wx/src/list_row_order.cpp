#include "wxui/list_row_order.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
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

    bool operator<(const SortKey& other) const {
        if (kind != other.kind) return kind < other.kind;
        switch (kind) {
            case Number: return number < other.number;
            case Address: return std::tie(address, port) < std::tie(other.address, other.port);
            case Text: return text < other.text;
            default: return false;
        }
    }
};

namespace {

using SortKey = ListRowOrder::SortKey;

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
        // Blank cells last whichever way the column sorts; ties keep the model's order.
        const auto before = [this](int a, int b) {
            const SortKey& left = m_keys[static_cast<size_t>(a)];
            const SortKey& right = m_keys[static_cast<size_t>(b)];
            if ((left.kind == SortKey::Blank) != (right.kind == SortKey::Blank)) return right.kind == SortKey::Blank;
            return m_ascending ? left < right : right < left;
        };
        const auto stillSorted = [&] {
            for (size_t i = 1; i < m_sorted.size(); ++i) {
                const int a = m_sorted[i - 1], b = m_sorted[i];
                if (before(b, a) || (a > b && !before(a, b))) return false;
            }
            return true;
        };
        if (SameRows(m_sorted, m_modelRowOf, rows.size()) && stillSorted())
            m_modelRowOf = m_sorted;
        else
            std::stable_sort(m_modelRowOf.begin(), m_modelRowOf.end(), before);
        m_sorted = m_modelRowOf;
    }
    m_viewRowOf.assign(rows.size(), -1);
    for (size_t view = 0; view < m_modelRowOf.size(); ++view) m_viewRowOf[static_cast<size_t>(m_modelRowOf[view])] = static_cast<int>(view);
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
