// A table from texts (or pairs of them) to numbers, for the rate update, which builds two of them
// over every entry of the answer each time: one flat array of slots with open addressing, so that
// building it allocates a few times instead of once per entry, and a lookup reads one slot instead
// of following a node. A slot holds only part of its key's hash and the number: the key is read
// back by the number (keyOf) where the hashes agree. So a table over many texts stays small
// enough for the processor's cache, and it never copies a text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace monitor {

// A hash of a text's units, eight bytes at a time and inline: the texts are short, and the
// standard library's hash is a call of its own per text. seed chains texts into one hash. Only
// the text's own bytes are read, so equal texts hash alike wherever they lie.
inline size_t HashText(std::u16string_view text, uint64_t seed = 0) {
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
    const char* bytes = reinterpret_cast<const char*>(text.data());
    size_t left = text.size() * sizeof(char16_t);
    uint64_t hash = (seed ^ left) * kMultiplier;
    for (; left >= 8; left -= 8, bytes += 8) {
        uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 32;
    }
    // Two, four or six bytes remain.
    uint64_t tail = 0;
    if (left >= 4) {
        uint32_t half;
        std::memcpy(&half, bytes, sizeof half);
        tail = half;
        bytes += 4;
        left -= 4;
    }
    if (left) {
        uint16_t unit;
        std::memcpy(&unit, bytes, sizeof unit);
        tail |= static_cast<uint64_t>(unit) << 32;
    }
    hash = (hash ^ tail) * kMultiplier;
    // The table takes its slot from the low bits: fold the high ones into them.
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9ULL;
    return hash ^ (hash >> 32);
}

struct TextHash {
    size_t operator()(std::u16string_view text) const { return HashText(text); }
};

// keyOf(value) gives the key the value was kept with; values are never negative.
template <class Key, class Hasher, class KeyOf, class Equal = std::equal_to<Key>>
class TextIndex {
public:
    explicit TextIndex(KeyOf keyOf, size_t expected = 0) : m_keyOf(std::move(keyOf)), m_slots(Capacity(expected)) {}

    const int* Find(const Key& key) const { return Find(key, Hasher{}(key)); }
    // The first value given for a key stays; returns it.
    int KeepFirst(const Key& key, int value) { return Put(key, value, Hasher{}(key), false); }
    // The last value given for a key stays.
    void KeepLast(const Key& key, int value) { Put(key, value, Hasher{}(key), true); }

    // The same for a caller that has the key's hash (Hasher{}(key)) already, as one that asked
    // for its slot ahead has.
    const int* Find(const Key& key, size_t hash) const {
        const Slot& slot = *Probe(key, hash);
        return slot.value != kNone ? &slot.value : nullptr;
    }
    int KeepFirst(const Key& key, int value, size_t hash) { return Put(key, value, hash, false); }
    // Asks the processor for the slot a key of this hash is looked for first, some lookups before
    // it: a table over many texts is larger than the processor's nearer caches, and a loop of
    // lookups would otherwise wait for each slot in turn.
    void Prefetch(size_t hash) const { __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]); }

private:
    static constexpr int kNone = -1;

    struct Slot {
        uint32_t hash = 0;  // the low half of the key's
        int value = kNone;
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
        const auto shortHash = static_cast<uint32_t>(hash);
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = m_slots[at];
            if (slot.value == kNone || (slot.hash == shortHash && Equal{}(m_keyOf(slot.value), key))) return &slot;
        }
    }
    Slot* Probe(const Key& key, size_t hash) { return const_cast<Slot*>(std::as_const(*this).Probe(key, hash)); }

    // The value the key has afterwards.
    int Put(const Key& key, int value, size_t hash, bool replace) {
        Slot* slot = Probe(key, hash);
        if (slot->value != kNone) {
            if (replace) slot->value = value;
            return slot->value;
        }
        if (2 * (m_used + 1) > m_slots.size()) {
            Grow();
            slot = Probe(key, hash);
        }
        *slot = Slot{static_cast<uint32_t>(hash), value};
        ++m_used;
        return value;
    }

    // The slots move by their keys' hashes, so the keys are read once more, and only here.
    void Grow() {
        std::vector<Slot> old(2 * m_slots.size());
        old.swap(m_slots);
        for (const Slot& slot : old)
            if (slot.value != kNone) *EmptySlotFor(Hasher{}(m_keyOf(slot.value))) = slot;
    }

    Slot* EmptySlotFor(size_t hash) {
        const size_t mask = m_slots.size() - 1;
        size_t at = hash & mask;
        while (m_slots[at].value != kNone) at = (at + 1) & mask;
        return &m_slots[at];
    }

    KeyOf m_keyOf;
    std::vector<Slot> m_slots;
    size_t m_used = 0;
};

}  // namespace monitor
