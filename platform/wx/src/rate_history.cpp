#include "wxui/rate_history.h"

#include <algorithm>
#include <cmath>

#include "wxui/list_sort_key.h"

namespace wxui {
namespace {

static_assert(sizeof(RateHistory::Entry) == 56, "a row's history and totals in 56 bytes");

constexpr double kSmallestRate = 0.01;  // KB/s: the page shows two decimals
constexpr double kStepsPerDoubling = 8;

double RateIn(const afx::ListRow& row, int column) {
    if (column < 0 || static_cast<size_t>(column) >= row.cells.size()) return 0;
    double rate = 0;
    return ReadsAsNumber(row.cells[static_cast<size_t>(column)].str(), rate) && rate > 0 ? rate : 0;
}

// The old entries by key, open addressing; made only when rows moved.
class KeyTable {
public:
    explicit KeyTable(const std::vector<RateHistory::Entry>& entries) : m_entries(entries) {
        size_t size = 16;
        while (size < 2 * entries.size()) size *= 2;
        m_slots.assign(size, -1);
        m_taken.assign(entries.size(), false);
        for (size_t i = 0; i < entries.size(); ++i) {
            size_t at = Home(entries[i].key);
            while (m_slots[at] >= 0) at = (at + 1) & (m_slots.size() - 1);
            m_slots[at] = static_cast<int>(i);
        }
    }
    // The first old entry of the key not taken yet, taken now; -1 when none.
    int Take(uint64_t key) {
        for (size_t at = Home(key); m_slots[at] >= 0; at = (at + 1) & (m_slots.size() - 1)) {
            const int index = m_slots[at];
            if (m_entries[static_cast<size_t>(index)].key == key && !m_taken[static_cast<size_t>(index)]) {
                m_taken[static_cast<size_t>(index)] = true;
                return index;
            }
        }
        return -1;
    }
    bool Taken(size_t index) const { return m_taken[index]; }

private:
    size_t Home(uint64_t key) const { return (key * 0x9e3779b97f4a7c15ULL >> 20) & (m_slots.size() - 1); }
    const std::vector<RateHistory::Entry>& m_entries;
    std::vector<int> m_slots;
    std::vector<bool> m_taken;
};

// The least rate of each code from 2 on: half a step below the code's own rate.
const std::array<double, 254>& CodeThresholds() {
    static const std::array<double, 254> thresholds = [] {
        std::array<double, 254> table{};
        for (size_t step = 1; step <= table.size(); ++step) table[step - 1] = kSmallestRate * std::exp2((static_cast<double>(step) - 0.5) / kStepsPerDoubling);
        return table;
    }();
    return thresholds;
}

}  // namespace

uint8_t RateHistory::Code(double kbPerSecond) {
    if (!(kbPerSecond >= kSmallestRate / 2)) return 0;
    const auto& thresholds = CodeThresholds();
    return static_cast<uint8_t>(1 + (std::upper_bound(thresholds.begin(), thresholds.end(), kbPerSecond) - thresholds.begin()));
}

double RateHistory::Rate(uint8_t code) {
    return code == 0 ? 0 : kSmallestRate * std::exp2((code - 1) / kStepsPerDoubling);
}

void RateHistory::Clear() {
    m_started = false;
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_gone.clear();
}

uint32_t RateHistory::SlotAt(Clock::time_point now) const {
    return static_cast<uint32_t>(std::max<Clock::rep>(0, (now - m_first) / kSlot));
}

uint32_t RateHistory::Behind(const Entry& entry, uint32_t slot) {
    return std::min<uint32_t>(static_cast<uint16_t>(slot - entry.lastSlot), kSlots);
}

void RateHistory::Write(Entry& entry, uint32_t slot, double down, double up) {
    // Slots passed over since the last write had no traffic seen.
    const uint32_t behind = Behind(entry, slot);
    for (uint32_t passed = 1; passed < behind; ++passed) {
        const uint32_t at = (slot - passed) % kSlots;
        entry.codes[2 * at] = entry.codes[2 * at + 1] = 0;
    }
    entry.lastSlot = static_cast<uint16_t>(slot);
    entry.codes[2 * (slot % kSlots)] = Code(down);
    entry.codes[2 * (slot % kSlots) + 1] = Code(up);
}

// A history that fell 15 slots behind is empty; its totals stay.
void RateHistory::Age(uint32_t slot) {
    const auto empty = [slot](Entry& entry) {
        entry.codes.fill(0);
        entry.lastSlot = static_cast<uint16_t>(slot - kSlots);
    };
    if (slot - SlotAt(m_last) >= kSlots)
        for (Entry& entry : m_entries) empty(entry);
    for (Gone& gone : m_gone)
        if (slot - gone.slot >= kSlots) {
            empty(gone.entry);
            gone.slot = slot - kSlots;
        }
}

// Gives each row the entry its connection had, where it had one; entries left over are gone.
void RateHistory::Carry(std::vector<Entry>& next, const std::vector<uint64_t>& keys) {
    KeyTable table(m_entries);
    next.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const uint64_t key = keys[i];
        if (const int old = table.Take(key); old >= 0) {
            next[i] = m_entries[static_cast<size_t>(old)];
            continue;
        }
        const auto back = std::find_if(m_gone.begin(), m_gone.end(), [key](const Gone& gone) { return gone.entry.key == key; });
        if (back != m_gone.end()) {
            next[i] = back->entry;
            m_gone.erase(back);
        } else {
            next[i] = Entry{};
            next[i].key = key;
            next[i].lastSlot = static_cast<uint16_t>(SlotAt(m_last));
        }
    }
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (!table.Taken(i)) m_gone.push_back({m_entries[i], SlotAt(m_last)});
    while (m_gone.size() > kGoneKept) m_gone.pop_front();
}

void RateHistory::Sample(const afx::Control& list, const ConnectionColumns& columns, Clock::time_point now) {
    if (!m_identity.Follow(list.columns, list.rows)) Clear();
    if (!m_started) {
        m_started = true;
        m_first = m_last = now;
    }
    const double seconds = std::chrono::duration<double>(std::clamp<Clock::duration>(now - m_last, Clock::duration(0), kLongestInterval)).count();
    const uint32_t slot = SlotAt(now);
    Age(slot);
    // The rows are read once: the page has just written them, and a second walk would find fewer
    // of them in the cache.
    const size_t count = list.rows.size();
    std::vector<uint64_t> keys(count);
    std::vector<std::array<double, 2>> rates(count);
    bool inPlace = count == m_entries.size();
    for (size_t i = 0; i < count; ++i) {
        const afx::ListRow& row = list.rows[i];
        keys[i] = m_identity.KeyOf(row);
        rates[i] = {RateIn(row, columns.download), RateIn(row, columns.upload)};
        inPlace = inPlace && keys[i] == m_entries[i].key;
    }
    // Mostly every row is where it was: the entries are then updated where they are.
    if (!inPlace) {
        std::vector<Entry> next;
        Carry(next, keys);
        m_entries = std::move(next);
    }
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = m_entries[i];
        entry.downKB += rates[i][0] * seconds;
        entry.upKB += rates[i][1] * seconds;
        Write(entry, slot, rates[i][0], rates[i][1]);
    }
    m_last = std::max(m_last, now);
}

const RateHistory::Entry* RateHistory::OfRow(int modelRow) const {
    return modelRow >= 0 && static_cast<size_t>(modelRow) < m_entries.size() ? &m_entries[static_cast<size_t>(modelRow)] : nullptr;
}

const RateHistory::Entry* RateHistory::OfGone(uint64_t key) const {
    for (auto gone = m_gone.rbegin(); gone != m_gone.rend(); ++gone)
        if (gone->entry.key == key) return &gone->entry;
    return nullptr;
}

RateHistory::Rates RateHistory::RatesOf(const Entry& entry) const {
    Rates rates;
    const uint32_t now = m_started ? SlotAt(m_last) : 0;
    const uint32_t behind = Behind(entry, now);
    // Oldest first: the slot i stands for now - (kSlots - 1 - i); those after the entry's last
    // slot saw nothing.
    for (uint32_t age = behind; age < kSlots && age <= now; ++age) {
        const size_t i = kSlots - 1 - age;
        const size_t at = 2 * ((now - age) % kSlots);
        rates.down[i] = Rate(entry.codes[at]);
        rates.up[i] = Rate(entry.codes[at + 1]);
    }
    return rates;
}

size_t RateHistory::BytesKept() const {
    return sizeof(*this) + m_entries.capacity() * sizeof(Entry) + m_gone.size() * sizeof(Gone);
}

}  // namespace wxui
