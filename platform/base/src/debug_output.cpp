/*
 * Keeps debugger output in memory as a bounded list, optionally echoed to stderr, through one
 * instance that g_output builds on first use and ReleaseOutput frees at unload.
 */
#include "base/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/library_state.h"

void OutputDebugString(const CString& text) { base::DebugOutput::Instance().Write(text); }
void OutputDebugString(CString&& text) { base::DebugOutput::Instance().Write(std::move(text)); }

namespace base {

namespace {
// Modules write to it until their unload hooks have run, also during process exit.
constinit LibraryState<DebugOutput> g_output;
__attribute__((destructor)) void ReleaseOutput() { g_output.Release(); }
}  // namespace

DebugOutput& DebugOutput::Instance() { return g_output.Get(); }

DebugOutput::DebugOutput() {
    // Read once, when the instance is built; a later change of the variable has no effect.
    const char* echo = std::getenv("NETPAGES_DEBUG_OUTPUT");
    m_echo = echo && std::strcmp(echo, "stderr") == 0;
}

void DebugOutput::Write(CString text) {
    ++m_totalWrites;
    if (m_echo) {
        const std::string utf8 = ToUtf8(text);
        std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    }
    // The length is added before the move below, which may empty text.
    m_units += static_cast<std::size_t>(text.GetLength());
    m_entries.push_back(std::move(text));
    // The oldest entries go first, but the newest stays even when it alone exceeds kMaxUnits.
    while (m_units > kMaxUnits && m_entries.size() > 1) {
        m_units -= static_cast<std::size_t>(m_entries.front().GetLength());
        m_entries.pop_front();
    }
}

void DebugOutput::Clear() {
    m_entries.clear();
    m_units = 0;
    m_totalWrites = 0;
}

}  // namespace base
