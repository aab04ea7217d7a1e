#include "pages/monitor/rate_rows.h"

#include <algorithm>
#include <array>
#include <deque>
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

// The tables hold the texts the answer names, as views of the answer, which does not change while
// the rates are planned.
using Text = std::u16string_view;
using Endpoint = std::pair<Text, Text>;  // local, remote

struct SameLocal {
    bool operator()(Text a, Text b) const { return SameUnits(a, b); }
};

struct EndpointHash {
    size_t operator()(const Endpoint& endpoint) const { return HashText(endpoint.second, HashText(endpoint.first)); }
};

struct SameEndpoint {
    bool operator()(const Endpoint& a, const Endpoint& b) const {
        return SameUnits(a.first, b.first) && SameUnits(a.second, b.second);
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

// Setting bit 5 folds only 'U', 'D' and 'P' onto 'u', 'd' and 'p'.
bool IsUdpProtocol(const CString& protocol) {
    const std::u16string& text = protocol.str();
    return text.size() >= 3 && (text[0] | 0x20) == u'u' && (text[1] | 0x20) == u'd' && (text[2] | 0x20) == u'p';
}

// What the rows hold of one endpoint, or one local text, that the answer names: rows by their
// position in their block, -1 for none; and the last entry that looks for it, whose rates its
// first row shows: TCP entries look up endpoints, UDP entries local texts.
struct EndpointRows {
    int firstTcp = -1;
    int lastEntry = -1;
};
struct LocalRows {
    int lastTcp = -1;
    int firstUdp = -1;
    int lastUdp = -1;
    int lastUdpEntry = -1;
};

// Of one entry, the records of its endpoint and local text, and of those its new row would show,
// which lacks the cells the list has no columns for.
struct EntryKeys {
    int endpoint = -1, local = -1;
    int shownEndpoint = -1, shownLocal = -1;
};

// Plans the new rows against the list as it stands, and adds them when every entry has been seen:
// no row moves while cells are looked up.
//
// The texts the answer names are put in tables first; then each listed row is looked up in them
// once, in one pass over the rows, so that its cells are read from memory once and compared while
// they are at hand. A listed row gets its rates in that pass, from the last entry that looks for
// it: which row an entry sets the rates of is known once the first row with its texts is, and
// planning never reads the rate columns. The planned rows update the tables as they are added.
class RatePlan {
public:
    RatePlan(CListCtrl& list, CImageList& icons, const RateAnswer& answer)
        : m_list(list),
          m_icons(icons),
          m_answer(answer),
          m_nColumnLimit(std::max(1, list.GetHeaderCtrl()->GetItemCount())) {
        KeyEntries(answer.tcp, true, m_tcpKeys);
        KeyEntries(answer.udp, false, m_udpKeys);
        FindListedRows();
    }

    void PlanTcp(size_t at) {
        const RateEntry& entry = m_answer.tcp[at];
        const EntryKeys& keys = m_tcpKeys[at];
        if (const int first = m_endpoints[static_cast<size_t>(keys.endpoint)].firstTcp; first >= 0)
            return SetPlannedRates({Block::Tcp, first}, entry);
        // During the TCP entries the UDP block holds only listed rows.
        const LocalRows& rows = m_locals[static_cast<size_t>(keys.local)];
        std::optional<RowRef> candidate;
        if (rows.lastUdp >= 0) candidate = RowRef{Block::Udp, rows.lastUdp};
        else if (rows.lastTcp >= 0) candidate = RowRef{Block::Tcp, rows.lastTcp};
        NewRow row;
        row.image = candidate ? Image(*candidate) : AddDefaultIcon();
        Put(row, kColProtocol, u"TCP");
        Put(row, kColLocal, m_answer.Text(entry.local));
        Put(row, kColRemote, m_answer.Text(entry.remote));
        CString state = candidate ? Cell(*candidate, kColState) : CString();
        if (state.IsEmpty()) state = LoadLocalizedText(g_strLanguageFile, 13205, _T("IDS_MIB_TCP_STATE_ESTAB"));
        Put(row, kColState, View(state));
        PutRates(row, entry);
        if (candidate) Put(row, kColPath, View(Cell(*candidate, kColPath)));
        const int index = m_nTcpEnd + static_cast<int>(m_newTcp.size());
        m_newTcp.push_back(std::move(row));
        int& first = m_endpoints[static_cast<size_t>(keys.shownEndpoint)].firstTcp;
        if (first < 0) first = index;
        m_locals[static_cast<size_t>(keys.shownLocal)].lastTcp = index;
    }

    void PlanUdp(size_t at) {
        const RateEntry& entry = m_answer.udp[at];
        const EntryKeys& keys = m_udpKeys[at];
        const LocalRows& rows = m_locals[static_cast<size_t>(keys.local)];
        if (rows.firstUdp >= 0) return SetPlannedRates({Block::Udp, rows.firstUdp}, entry);
        std::optional<RowRef> candidate;
        if (rows.lastTcp >= 0) candidate = RowRef{Block::Tcp, rows.lastTcp};
        NewRow row;
        row.image = candidate ? Image(*candidate) : AddDefaultIcon();
        Put(row, kColProtocol, u"UDP");
        if (candidate) {
            Put(row, kColProcess, View(Cell(*candidate, kColProcess)));
            Put(row, kColPath, View(Cell(*candidate, kColPath)));
        }
        Put(row, kColLocal, m_answer.Text(entry.local));
        PutRates(row, entry);
        const int index = m_nUdpRows + static_cast<int>(m_newUdp.size());
        m_newUdp.push_back(std::move(row));
        LocalRows& shown = m_locals[static_cast<size_t>(keys.shownLocal)];
        if (shown.firstUdp < 0) shown.firstUdp = index;
        shown.lastUdp = index;
    }

    void InsertPlannedRows() {
        Insert(m_nTcpEnd, m_newTcp);
        Insert(m_list.GetItemCount(), m_newUdp);
    }

private:
    // The tables give the number of a text's record, whose key is read back from the records'
    // keys.
    struct EndpointOf {
        const std::vector<Endpoint>* keys;
        Endpoint operator()(int id) const { return (*keys)[static_cast<size_t>(id)]; }
    };
    struct LocalOf {
        const std::vector<Text>* keys;
        Text operator()(int id) const { return (*keys)[static_cast<size_t>(id)]; }
    };
    using EndpointIndex = TextIndex<Endpoint, EndpointHash, EndpointOf, SameEndpoint>;
    using LocalIndex = TextIndex<Text, TextHash, LocalOf, SameLocal>;

    // What a new row would show in a column: nothing where the list has no such column.
    Text Shown(int column, Text text) const { return column < m_nColumnLimit ? text : Text(); }

    // A local text and an endpoint with their hashes, which share the local text's; the
    // endpoint's are empty for a UDP entry.
    struct HashedTexts {
        Text local, remote;
        size_t localHash = 0, endpointHash = 0;
    };

    // The slots the texts are looked for first are asked for at once, some lookups ahead.
    HashedTexts Hashed(Text local, Text remote, bool bTcp) const {
        HashedTexts texts{local, remote, HashText(local), 0};
        m_localIds.Prefetch(texts.localHash);
        if (bTcp) {
            texts.endpointHash = HashText(remote, texts.localHash);
            m_endpointIds.Prefetch(texts.endpointHash);
        }
        return texts;
    }

    HashedTexts HashedEntry(const RateEntry& entry, bool bTcp) const {
        return Hashed(m_answer.Text(entry.local), bTcp ? m_answer.Text(entry.remote) : Text(), bTcp);
    }

    void KeyEntries(const std::vector<RateEntry>& entries, bool bTcp, std::vector<EntryKeys>& keys) {
        constexpr size_t kAhead = 8;
        std::array<HashedTexts, kAhead> ahead;
        for (size_t at = 0; at < std::min(kAhead, entries.size()); ++at) ahead[at] = HashedEntry(entries[at], bTcp);
        keys.reserve(entries.size());
        for (size_t at = 0; at < entries.size(); ++at) {
            const HashedTexts texts = ahead[at % kAhead];
            if (at + kAhead < entries.size()) ahead[at % kAhead] = HashedEntry(entries[at + kAhead], bTcp);
            const Text local = texts.local;
            EntryKeys key;
            key.local = LocalRecord(local, texts.localHash);
            key.shownLocal = m_nColumnLimit > kColLocal ? key.local : LocalRecord(Text(), HashText(Text()));
            if (bTcp) {
                key.endpoint = EndpointRecord({local, texts.remote}, texts.endpointHash);
                const Endpoint shown{Shown(kColLocal, local), Text()};
                key.shownEndpoint = m_nColumnLimit > kColRemote ? key.endpoint : EndpointRecord(shown, EndpointHash{}(shown));
                m_endpoints[static_cast<size_t>(key.endpoint)].lastEntry = static_cast<int>(at);
            } else {
                m_locals[static_cast<size_t>(key.local)].lastUdpEntry = static_cast<int>(at);
            }
            keys.push_back(key);
        }
    }

    int EndpointRecord(const Endpoint& endpoint, size_t hash) {
        return Record(m_endpointKeys, m_endpointIds, m_endpoints, endpoint, hash);
    }
    int LocalRecord(Text local, size_t hash) { return Record(m_localKeys, m_localIds, m_locals, local, hash); }

    // The record of a text, a new one for a text not seen before. The key goes in first, so that
    // the table can read it back.
    template <class Key, class Index, class Rows>
    static int Record(std::vector<Key>& keys, Index& ids, std::vector<Rows>& records, const Key& key, size_t hash) {
        const int next = static_cast<int>(keys.size());
        keys.push_back(key);
        const int id = ids.KeepFirst(key, next, hash);
        if (id == next) records.emplace_back();
        else keys.pop_back();
        return id;
    }

    // A listed row's texts, hashed while the row before is looked up.
    HashedTexts HashedRow(int row, bool bTcp) const {
        if (row >= m_list.GetItemCount()) return {};
        return Hashed(View(m_list.ItemTextRef(row, kColLocal)), bTcp ? View(m_list.ItemTextRef(row, kColRemote)) : Text(), bTcp);
    }

    // The TCP block ends at the first UDP row. TCP block: the first row of each endpoint, the last
    // of each local text. UDP block: the first and last row of each local text. A row's rates are
    // written after its texts are looked up: writing may move its cells (only its own).
    void FindListedRows() {
        const int rows = m_list.GetItemCount();
        int row = 0;
        HashedTexts next = HashedRow(0, true);
        for (; row < rows && !IsUdpProtocol(m_list.ItemTextRef(row, kColProtocol)); ++row) {
            m_list.PrefetchAhead(row);
            const HashedTexts texts = next;
            next = HashedRow(row + 1, true);
            const Text local = texts.local;
            int entry = -1;
            if (const int* id = m_endpointIds.Find({local, texts.remote}, texts.endpointHash)) {
                EndpointRows& endpoint = m_endpoints[static_cast<size_t>(*id)];
                if (endpoint.firstTcp < 0) {
                    endpoint.firstTcp = row;
                    entry = endpoint.lastEntry;
                }
            }
            if (const int* id = m_localIds.Find(local, texts.localHash)) m_locals[static_cast<size_t>(*id)].lastTcp = row;
            if (entry >= 0) WriteRates(row, m_answer.tcp[static_cast<size_t>(entry)]);
        }
        m_nTcpEnd = row;
        m_nUdpRows = rows - row;
        next = HashedRow(row, false);
        for (; row < rows; ++row) {
            m_list.PrefetchAhead(row);
            const HashedTexts texts = next;
            next = HashedRow(row + 1, false);
            const int* id = m_localIds.Find(texts.local, texts.localHash);
            if (!id) continue;
            LocalRows& local = m_locals[static_cast<size_t>(*id)];
            const int index = row - m_nTcpEnd;
            if (local.firstUdp < 0) {
                local.firstUdp = index;
                if (local.lastUdpEntry >= 0) WriteRates(row, m_answer.udp[static_cast<size_t>(local.lastUdpEntry)]);
            }
            local.lastUdp = index;
        }
    }

    void WriteRates(int row, const RateEntry& entry) {
        CListCtrl::RowWriter cells = m_list.WriteRow(row);
        cells.SetText(kColDownload, ShownRate(m_answer.Text(entry.up)));
        cells.SetText(kColUpload, ShownRate(m_answer.Text(entry.down)));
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

    // A listed row has its rates already.
    void SetPlannedRates(RowRef ref, const RateEntry& entry) {
        if (ListedRow(ref) < 0) PutRates(Planned(ref), entry);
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
            CListCtrl::RowWriter cells = m_list.WriteRow(at++);
            for (size_t column = 0; column < row.cells.size(); ++column)
                if (!row.cells[column].IsEmpty()) cells.SetText(static_cast<int>(column), row.cells[column]);
            cells.SetImage(row.image);
        }
    }

    CListCtrl& m_list;
    CImageList& m_icons;
    const RateAnswer& m_answer;
    HICON m_hDefaultIcon = nullptr;
    int m_nTcpEnd = 0;   // the TCP block as listed; planned TCP rows follow it
    int m_nUdpRows = 0;  // the UDP block as listed; planned UDP rows follow it
    const int m_nColumnLimit;
    std::deque<NewRow> m_newTcp, m_newUdp;  // a deque keeps its rows in place as it grows
    std::vector<EntryKeys> m_tcpKeys, m_udpKeys;                   // one per entry
    std::vector<EndpointRows> m_endpoints;
    std::vector<Endpoint> m_endpointKeys;
    std::vector<LocalRows> m_locals;
    std::vector<Text> m_localKeys;
    EndpointIndex m_endpointIds{EndpointOf{&m_endpointKeys}, m_answer.tcp.size()};
    LocalIndex m_localIds{LocalOf{&m_localKeys}, m_answer.tcp.size() + m_answer.udp.size()};
};

}  // namespace

void ApplyTrafficRates(CListCtrl& list, CImageList& icons, const RateAnswer& answer) {
    RatePlan plan(list, icons, answer);
    for (size_t entry = 0; entry < answer.tcp.size(); ++entry) plan.PlanTcp(entry);
    for (size_t entry = 0; entry < answer.udp.size(); ++entry) plan.PlanUdp(entry);
    plan.InsertPlannedRows();
}

}  // namespace monitor
