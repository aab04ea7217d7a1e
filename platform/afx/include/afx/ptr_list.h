// CPtrList: the host's list of page pointers.
#pragma once

#include <list>

using POSITION = void*;

class CPtrList {
public:
    POSITION AddTail(void* item) {
        m_items.push_back(item);
        return &m_items.back();
    }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    void RemoveAll() { m_items.clear(); }
    POSITION GetHeadPosition() const { return m_items.empty() ? nullptr : Node(m_items.begin()); }
    // The item at pos; pos moves on to the next one (null after the last).
    void* GetNext(POSITION& pos) const {
        auto it = Find(pos);
        void* item = *it;
        ++it;
        pos = it == m_items.end() ? nullptr : Node(it);
        return item;
    }
    void* GetAt(int index) const {
        auto it = m_items.begin();
        std::advance(it, index);
        return *it;
    }

private:
    static POSITION Node(std::list<void*>::const_iterator it) { return const_cast<void**>(&*it); }
    std::list<void*>::const_iterator Find(POSITION pos) const {
        for (auto it = m_items.begin(); it != m_items.end(); ++it)
            if (Node(it) == pos) return it;
        return m_items.end();
    }
    std::list<void*> m_items;
};
