#include "pages/monitor/rate_rows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "pages/monitor/connection_columns.h"
#include "pages/monitor/text_index.h"
#include "localization/localized_text.h"
#include "localization/module_state.h"
#include "resources/resource_ids.h"

namespace monitor {
namespace {

// The tables read their keys from the rows, the listed rows' cells and the planned rows', neither
// of which moves or changes while the rates are planned.
using Text = std::u16string_view;
using Endpoint = std::pair<Text, Text>;  // local, remote

// By their units with memcmp, which is faster than the character loop of char_traits<char16_t>.
bool SameText(Text a, Text b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

struct SameLocal {
    bool operator()(Text a, Text b) const { return SameText(a, b); }
};

struct EndpointHash {
    size_t operator()(const Endpoint& endpoint) const {
        const size_t local = std::hash<Text>{}(endpoint.first);
        return local ^ (std::hash<Text>{}(endpoint.second) + 0x9e3779b97f4a7c15ULL + (local << 6) + (local >> 2));
    }
};

struct SameEndpoint {
    bool operator()(const Endpoint& a, const Endpoint& b) const {
        return SameText(a.first, b.first) && SameText(a.second, b.second);
    }
};

Text View(const CString& text) { return text.str(); }

enum class Block { Tcp, Udp };

// A row by its block and its position inside the block; positions inside a block do not move
// while new rows are planned, since new rows only ever go to the end of their block.
struct RowRef {
    Block block;
    int index;
};

struct NewRow {
    std::array<CString, 8> cells;
    int image = -1;
};

Text ShownRate(Text rate) { return rate == u"0.00" ? Text() : rate; }

bool IsUdpProtocol(const CString& protocol) {
    return protocol.GetLength() >= 3 && protocol.Left(3).CompareNoCase(_T("UDP")) == 0;
}

int TcpBlockEnd(const CListCtrl& list) {
    const int rows = list.GetItemCount();
    for (int row = 0; row < rows; ++row)
        if (IsUdpProtocol(list.ItemTextRef(row, kColProtocol))) return row;
    return rows;
}

// Plans the new rows and the rates of listed rows against the list as it stands, and writes both
// when every entry has been seen: the list does not change while its cells are looked up.
class RatePlan {
public:
    RatePlan(CListCtrl& list, CImageList& icons, const RateAnswer& answer)
        : m_list(list),
          m_icons(icons),
          m_answer(answer),
          m_nTcpEnd(TcpBlockEnd(list)),
          m_nUdpRows(list.GetItemCount() - m_nTcpEnd),
          m_nColumnLimit(std::max(1, list.GetHeaderCtrl()->GetItemCount())) {
        IndexListedRows();
    }

    void PlanTcp(const RateEntry& entry) {
        const Text local = m_answer.Text(entry.local), remote = m_answer.Text(entry.remote);
        if (const int* known = m_firstTcpEndpoint.Find({local, remote})) return SetRates({Block::Tcp, *known}, entry);
        // During the TCP entries the UDP block holds only listed rows.
        std::optional<RowRef> candidate = Last(m_lastUdpLocal, Block::Udp, local);
        if (!candidate) candidate = Last(m_lastTcpLocal, Block::Tcp, local);
        NewRow row;
        row.image = candidate ? Image(*candidate) : AddDefaultIcon();
        Put(row, kColProtocol, u"TCP");
        Put(row, kColLocal, local);
        Put(row, kColRemote, remote);
        CString state = candidate ? Cell(*candidate, kColState) : CString();
        if (state.IsEmpty()) state = LoadLocalizedText(g_strLanguageFile, 13205, _T("IDS_MIB_TCP_STATE_ESTAB"));
        Put(row, kColState, View(state));
        PutRates(row, entry);
        if (candidate) Put(row, kColPath, View(Cell(*candidate, kColPath)));
        const int index = m_nTcpEnd + static_cast<int>(m_newTcp.size());
        m_newTcp.push_back(std::move(row));
        const RowRef planned{Block::Tcp, index};
        m_firstTcpEndpoint.KeepFirst({View(Cell(planned, kColLocal)), View(Cell(planned, kColRemote))}, index);
        m_lastTcpLocal.KeepLast(View(Cell(planned, kColLocal)), index);
    }

    void PlanUdp(const RateEntry& entry) {
        const Text local = m_answer.Text(entry.local);
        if (const int* known = m_firstUdpLocal.Find(local)) return SetRates({Block::Udp, *known}, entry);
        const std::optional<RowRef> candidate = Last(m_lastTcpLocal, Block::Tcp, local);
        NewRow row;
        row.image = candidate ? Image(*candidate) : AddDefaultIcon();
        Put(row, kColProtocol, u"UDP");
        if (candidate) {
            Put(row, kColProcess, View(Cell(*candidate, kColProcess)));
            Put(row, kColPath, View(Cell(*candidate, kColPath)));
        }
        Put(row, kColLocal, local);
        PutRates(row, entry);
        const int index = m_nUdpRows + static_cast<int>(m_newUdp.size());
        m_newUdp.push_back(std::move(row));
        m_firstUdpLocal.KeepFirst(View(Cell({Block::Udp, index}, kColLocal)), index);
    }

    // The listed rows' rates first, while their positions are still those planned with.
    void WriteRows() {
        for (const auto& [row, entry] : m_listedRates) {
            m_list.SetItemText(row, kColDownload, CString(ShownRate(m_answer.Text(entry->up))));
            m_list.SetItemText(row, kColUpload, CString(ShownRate(m_answer.Text(entry->down))));
        }
        Insert(m_nTcpEnd, m_newTcp);
        Insert(m_list.GetItemCount(), m_newUdp);
    }

private:
    // The keys of the tables, read from a row of the TCP block or of the UDP block.
    struct EndpointOf {
        const RatePlan* plan;
        Endpoint operator()(int index) const {
            return {View(plan->Cell({Block::Tcp, index}, kColLocal)), View(plan->Cell({Block::Tcp, index}, kColRemote))};
        }
    };
    struct LocalOf {
        const RatePlan* plan;
        Block block;
        Text operator()(int index) const { return View(plan->Cell({block, index}, kColLocal)); }
    };
    using EndpointIndex = TextIndex<Endpoint, EndpointHash, EndpointOf, SameEndpoint>;
    using LocalIndex = TextIndex<Text, std::hash<Text>, LocalOf, SameLocal>;

    void IndexListedRows() {
        const int rows = m_list.GetItemCount();
        for (int row = 0; row < m_nTcpEnd; ++row) {
            const Text local = View(m_list.ItemTextRef(row, kColLocal));
            m_firstTcpEndpoint.KeepFirst({local, View(m_list.ItemTextRef(row, kColRemote))}, row);
            m_lastTcpLocal.KeepLast(local, row);
        }
        for (int row = m_nTcpEnd; row < rows; ++row) {
            const Text local = View(m_list.ItemTextRef(row, kColLocal));
            m_lastUdpLocal.KeepLast(local, row - m_nTcpEnd);
            m_firstUdpLocal.KeepFirst(local, row - m_nTcpEnd);
        }
    }

    static std::optional<RowRef> Last(const LocalIndex& index, Block block, Text local) {
        const int* row = index.Find(local);
        if (!row) return std::nullopt;
        return RowRef{block, *row};
    }

    // The listed row a reference names; -1 for a planned one.
    int ListedRow(RowRef ref) const {
        if (ref.block == Block::Tcp) return ref.index < m_nTcpEnd ? ref.index : -1;
        return ref.index < m_nUdpRows ? m_nTcpEnd + ref.index : -1;
    }

    NewRow& Planned(RowRef ref) { return const_cast<NewRow&>(std::as_const(*this).Planned(ref)); }
    const NewRow& Planned(RowRef ref) const {
        return ref.block == Block::Tcp ? m_newTcp[static_cast<size_t>(ref.index - m_nTcpEnd)]
                                       : m_newUdp[static_cast<size_t>(ref.index - m_nUdpRows)];
    }

    const CString& Cell(RowRef ref, int column) const {
        const int listed = ListedRow(ref);
        return listed >= 0 ? m_list.ItemTextRef(listed, column) : Planned(ref).cells[static_cast<size_t>(column)];
    }

    int Image(RowRef ref) {
        const int listed = ListedRow(ref);
        return listed >= 0 ? m_list.GetItemImage(listed) : Planned(ref).image;
    }

    void SetRates(RowRef ref, const RateEntry& entry) {
        const int listed = ListedRow(ref);
        if (listed < 0) return PutRates(Planned(ref), entry);
        m_listedRates.emplace_back(listed, &entry);
    }

    // A planned row keeps a cell only where the list would: in one of its columns (column 0
    // always), so that later entries see what the list will show.
    void Put(NewRow& row, int column, Text text) const {
        if (column < m_nColumnLimit) row.cells[static_cast<size_t>(column)] = CString(text);
    }

    void PutRates(NewRow& row, const RateEntry& entry) const {
        Put(row, kColDownload, ShownRate(m_answer.Text(entry.up)));
        Put(row, kColUpload, ShownRate(m_answer.Text(entry.down)));
    }

    int AddDefaultIcon() {
        if (!m_hDefaultIcon) m_hDefaultIcon = AfxLoadIcon(IDI_PROGRAM);
        return m_icons.Add(m_hDefaultIcon);
    }

    void Insert(int at, const std::deque<NewRow>& rows) {
        if (rows.empty()) return;
        at = m_list.InsertItems(at, static_cast<int>(rows.size()));
        for (const NewRow& row : rows) {
            for (size_t column = 0; column < row.cells.size(); ++column)
                if (!row.cells[column].IsEmpty()) m_list.SetItemText(at, static_cast<int>(column), row.cells[column]);
            m_list.SetItemImage(at, row.image);
            ++at;
        }
    }

    CListCtrl& m_list;
    CImageList& m_icons;
    const RateAnswer& m_answer;
    HICON m_hDefaultIcon = nullptr;
    const int m_nTcpEnd;        // the TCP block as listed; planned TCP rows follow it
    const int m_nUdpRows;       // the UDP block as listed; planned UDP rows follow it
    const int m_nColumnLimit;
    std::deque<NewRow> m_newTcp, m_newUdp;  // a deque keeps its rows in place as it grows
    std::vector<std::pair<int, const RateEntry*>> m_listedRates;  // listed row, entry
    // TCP block: first row of each endpoint, last row of each local text. UDP block: last and
    // first row of each local text.
    EndpointIndex m_firstTcpEndpoint{EndpointOf{this}, static_cast<size_t>(m_nTcpEnd)};
    LocalIndex m_lastTcpLocal{LocalOf{this, Block::Tcp}, static_cast<size_t>(m_nTcpEnd)};
    LocalIndex m_lastUdpLocal{LocalOf{this, Block::Udp}, static_cast<size_t>(m_nUdpRows)};
    LocalIndex m_firstUdpLocal{LocalOf{this, Block::Udp}, static_cast<size_t>(m_nUdpRows)};
};

}  // namespace

void ApplyTrafficRates(CListCtrl& list, CImageList& icons, const RateAnswer& answer) {
    RatePlan plan(list, icons, answer);
    for (const RateEntry& entry : answer.tcp) plan.PlanTcp(entry);
    for (const RateEntry& entry : answer.udp) plan.PlanUdp(entry);
    plan.WriteRows();
}

}  // namespace monitor
