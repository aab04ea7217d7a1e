// What a list view remembers of each connection's rates: the last 60 s of its download and upload
// rates, and the data it moved since the view first saw it (each rate times the time since the
// sample before). Rows are told apart by their identity (RowIdentity), so a connection keeps its
// history while the page rewrites, moves and re-fills its rows; a connection that goes keeps its
// final totals for a while (kGoneKept), for the greyed row that shows it going and in case it
// comes back.
//
// A row costs one Entry (56 bytes): the 60 s are 15 slots of 4 s, the page's rate period, each
// rate kept to 1 byte on a scale of eighths of a doubling from 0.01 KB/s (within 9 %). An entry
// names its last slot by the slot count's low 16 bits; whatever falls 15 slots behind (after a
// long pause, or gone that long) has its history emptied first, so that the count never laps it.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

#include "afx/control_model.h"
#include "wxui/connection_columns.h"
#include "wxui/list_row_marks.h"

namespace wxui {

class RateHistory {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kSlots = 15;
    static constexpr Clock::duration kSlot = std::chrono::seconds(4);
    // An interval longer than this (the page was hidden, its timers stopped) counts as this long:
    // what flowed meanwhile is not known.
    static constexpr Clock::duration kLongestInterval = 2 * kSlot;
    static constexpr size_t kGoneKept = 256;

    struct Entry {
        uint64_t key = 0;
        double downKB = 0, upKB = 0;  // totals
        uint16_t lastSlot = 0;        // the slot written last, counted from the first sample, mod 2^16
        std::array<uint8_t, 2 * kSlots> codes{};  // download and upload per slot, a ring
    };
    // A connection's history, oldest first, KB/s; slots before it was seen are 0.
    struct Rates {
        std::array<double, kSlots> down{}, up{};
    };

    // Reads every row's rate cells at now. Call whenever the rows or their cells changed.
    void Sample(const afx::Control& list, const ConnectionColumns& columns, Clock::time_point now);
    void Clear();

    // The entry of a model row as last sampled; null out of range.
    const Entry* OfRow(int modelRow) const;
    // The entry of a connection that is gone (kept for kGoneKept gone ones); null when unknown.
    const Entry* OfGone(uint64_t key) const;
    uint64_t KeyOf(const afx::ListRow& row) const { return m_identity.KeyOf(row); }
    Rates RatesOf(const Entry& entry) const;
    // What the history keeps, in bytes, for the benchmark's figure per row.
    size_t BytesKept() const;

    static uint8_t Code(double kbPerSecond);
    static double Rate(uint8_t code);

private:
    uint32_t SlotAt(Clock::time_point now) const;
    void Carry(std::vector<Entry>& next, const std::vector<uint64_t>& keys);
    // Slots from an entry's last one to slot, at most kSlots: older ones are all empty anyway.
    static uint32_t Behind(const Entry& entry, uint32_t slot);
    static void Write(Entry& entry, uint32_t slot, double down, double up);
    void Age(uint32_t slot);

    RowIdentity m_identity;
    bool m_started = false;
    Clock::time_point m_first{}, m_last{};
    std::vector<Entry> m_entries;  // per model row
    struct Gone {
        Entry entry;
        uint32_t slot;  // its last, in full
    };
    std::deque<Gone> m_gone;       // newest last
};

}  // namespace wxui
