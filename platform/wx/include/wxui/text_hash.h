// A 64-bit hash of texts, four UTF-16 units a step, for the keys a list view tells rows and
// programs apart by. Not for anything an adversary could aim at: a collision only merges two
// rows' marks or history.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace wxui {

class TextHash {
public:
    // Adds a text and a separator after it, so that ("ab", "c") and ("a", "bc") differ.
    void Add(std::u16string_view text) {
        size_t i = 0;
        for (; i + 4 <= text.size(); i += 4) {
            uint64_t block;
            std::memcpy(&block, text.data() + i, sizeof block);
            Mix(block);
        }
        uint64_t tail = 0xFFFF;  // the separator, with what is left over
        for (; i < text.size(); ++i) tail = tail << 16 | text[i];
        Mix(tail ^ (static_cast<uint64_t>(text.size()) << 48));
    }
    uint64_t Value() const {
        uint64_t h = m_hash;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return h;
    }

private:
    void Mix(uint64_t block) {
        m_hash = (m_hash ^ block) * 0x9e3779b97f4a7c15ULL;
        m_hash ^= m_hash >> 29;
    }
    uint64_t m_hash = 0x2545f4914f6cdd1dULL;
};

}  // namespace wxui
