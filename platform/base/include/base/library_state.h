// Process-wide state of a shared library that the C++ runtime must not destroy at exit. On exit
// the runtime destroys every library's statics first and only then runs the libraries' unload
// hooks, a module's (which closes the service and ends its registration) before those of the
// libraries it uses. State a module's unload hook still needs is therefore built on first use
// and released by its own library's unload hook instead:
//
//     constinit base::LibraryState<Chain> g_chain;
//     __attribute__((destructor)) void ReleaseChain() { g_chain.Release(); }
//
// The hook runs at unload and at exit alike, after the hooks of every module that depends on the
// library, so nothing is left behind either way.
#pragma once

#include <mutex>
#include <utility>

namespace base {

template <class T>
class LibraryState {
public:
    constexpr LibraryState() = default;
    LibraryState(const LibraryState&) = delete;
    LibraryState& operator=(const LibraryState&) = delete;

    T& Get() {
        std::call_once(m_built, [this] { m_object = new T(); });
        return *m_object;
    }
    // Only the library's unload hook calls this: nothing of the library runs after it.
    void Release() { delete std::exchange(m_object, nullptr); }

private:
    std::once_flag m_built;
    T* m_object = nullptr;
};

}  // namespace base
