// Socket inodes mapped to a small number, in one flat array: eight bytes a slot, at most half the
// slots used. A machine's socket list runs to hundreds of thousands, where node-based tables cost
// five times the memory and a cache miss per node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace service::linux_system {

class InodeTable {
public:
    // Room for this many inodes before the table grows.
    explicit InodeTable(size_t expected = 0) { Reset(expected); }

    // The value of the inode, or null. Inode 0 (no descriptor holds the socket) is never present.
    const uint32_t* Find(uint32_t inode) const {
        if (inode == 0 || m_size == 0) return nullptr;
        for (size_t at = Home(inode);; at = (at + 1) & m_mask) {
            if (m_slots[at].inode == inode) return &m_slots[at].value;
            if (m_slots[at].inode == 0) return nullptr;
        }
    }
    bool Contains(uint32_t inode) const { return Find(inode) != nullptr; }

    // Adds the inode with its value unless it is there already (the first value stays); false
    // when it was there, and for inode 0.
    bool Insert(uint32_t inode, uint32_t value) {
        if (inode == 0) return false;
        if ((m_size + 1) * 2 > m_slots.size()) Grow();
        for (size_t at = Home(inode);; at = (at + 1) & m_mask) {
            if (m_slots[at].inode == inode) return false;
            if (m_slots[at].inode == 0) {
                m_slots[at] = {inode, value};
                ++m_size;
                return true;
            }
        }
    }

    size_t Size() const { return m_size; }

    // Calls visit(inode, value) for every inode present; visit may change the value.
    template <class Visit>
    void ForEach(Visit&& visit) {
        for (Slot& slot : m_slots)
            if (slot.inode != 0) visit(slot.inode, slot.value);
    }

private:
    struct Slot {
        uint32_t inode = 0;
        uint32_t value = 0;
    };

    // Fibonacci hashing: inodes are handed out nearly in sequence, so the high bits of the
    // product spread them.
    size_t Home(uint32_t inode) const { return (uint64_t{inode} * 0x9E3779B97F4A7C15ull >> 32) & m_mask; }

    void Reset(size_t expected) {
        size_t slots = 16;
        while (slots < expected * 2) slots *= 2;
        m_slots.assign(slots, Slot{});
        m_mask = slots - 1;
        m_size = 0;
    }

    void Grow() {
        std::vector<Slot> old = std::move(m_slots);
        Reset(old.size());
        for (const Slot& slot : old)
            if (slot.inode != 0) Insert(slot.inode, slot.value);
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_size = 0;
};

}  // namespace service::linux_system
