// A table from texts (or pairs of them) to row numbers, for the rate update, which builds four of
// them over every row each time: one flat array of slots with open addressing, so that building
// it allocates a few times instead of once per row, and a lookup reads one slot instead of
// following a node. The texts are views: they must stay in place while the table is used.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace monitor {

template <class Key, class Hasher, class Equal = std::equal_to<Key>>
class TextIndex {
public:
    explicit TextIndex(size_t expected = 0) { m_slots.resize(Capacity(expected)); }

    const int* Find(const Key& key) const {
        const Slot& slot = *Probe(key, Hasher{}(key));
        return slot.used ? &slot.value : nullptr;
    }
    // The first value given for a key stays.
    void KeepFirst(const Key& key, int value) { Put(key, value, false); }
    // The last value given for a key stays.
    void KeepLast(const Key& key, int value) { Put(key, value, true); }

private:
    struct Slot {
        size_t hash = 0;
        Key key{};
        int value = 0;
        bool used = false;
    };

    static size_t Capacity(size_t expected) {
        size_t capacity = 16;
        while (capacity < 2 * expected) capacity *= 2;
        return capacity;
    }

    // The slot holding the key, or the empty one where it would go; the table is never more than
    // half full, so there always is one.
    const Slot* Probe(const Key& key, size_t hash) const {
        const size_t mask = m_slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = m_slots[at];
            if (!slot.used || (slot.hash == hash && Equal{}(slot.key, key))) return &slot;
        }
    }
    Slot* Probe(const Key& key, size_t hash) { return const_cast<Slot*>(std::as_const(*this).Probe(key, hash)); }

    void Put(const Key& key, int value, bool replace) {
        const size_t hash = Hasher{}(key);
        Slot* slot = Probe(key, hash);
        if (slot->used) {
            if (replace) slot->value = value;
            return;
        }
        if (2 * (m_used + 1) > m_slots.size()) {
            Grow();
            slot = Probe(key, hash);
        }
        *slot = Slot{hash, key, value, true};
        ++m_used;
    }

    void Grow() {
        std::vector<Slot> old(2 * m_slots.size());
        old.swap(m_slots);
        for (const Slot& slot : old)
            if (slot.used) *Probe(slot.key, slot.hash) = slot;
    }

    std::vector<Slot> m_slots;
    size_t m_used = 0;
};

}  // namespace monitor
