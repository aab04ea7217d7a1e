// The debugger output: a sink that keeps the latest writes in a bounded buffer (the pages write
// whole answers every few seconds). Set NETPAGES_DEBUG_OUTPUT=stderr to also see them live.
#pragma once

#include <cstddef>
#include <deque>

#include "base/cstring.h"

void OutputDebugString(const CString& text);
// Takes the text over instead of copying it: a page hands over an answer it no longer needs.
void OutputDebugString(CString&& text);

namespace base {

template <class T>
class LibraryState;

class DebugOutput {
public:
    static constexpr std::size_t kMaxUnits = 4 * 1024 * 1024;  // UTF-16 units kept

    static DebugOutput& Instance();
    void Write(CString text);
    // The writes still kept, oldest first; each entry is one OutputDebugString call.
    const std::deque<CString>& Entries() const { return m_entries; }
    std::size_t TotalWrites() const { return m_totalWrites; }
    void Clear();
    void SetEcho(bool echo) { m_echo = echo; }

private:
    friend class LibraryState<DebugOutput>;
    DebugOutput();
    std::deque<CString> m_entries;
    std::size_t m_units = 0;
    std::size_t m_totalWrites = 0;
    bool m_echo = false;
};

}  // namespace base
