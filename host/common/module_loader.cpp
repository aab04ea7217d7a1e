/*
 * Holds the dlopen handle and the entry point found through it, which is valid only while the
 * handle is open. Unload clears both, so the destructor may follow an explicit Unload.
 */
#include "module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

ModuleLoader::~ModuleLoader() { Unload(); }

bool ModuleLoader::Load(const std::string& path, std::string& error) {
    // RTLD_NOW makes an unresolved function fail here, with a message, and not at its first call.
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        error = dlerror();
        return false;
    }
    m_getPropPageList = reinterpret_cast<int (*)(CPtrList*)>(dlsym(m_handle, "GetPropPageList"));
    if (!m_getPropPageList) {
        error = path + ": no GetPropPageList";
        Unload();
        return false;
    }
    return true;
}

int ModuleLoader::GetPropPageList(CPtrList& pages) const { return m_getPropPageList ? m_getPropPageList(&pages) : -1; }

void ModuleLoader::Unload() {
    if (m_handle) dlclose(m_handle);
    m_handle = nullptr;
    m_getPropPageList = nullptr;
}

std::string ModuleLoader::DefaultModulePath() {
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, hence the length; if it fails, the path becomes
    // "./libnetpages.so".
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string exe = length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
    const size_t slash = exe.rfind('/');
    return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "/libnetpages.so";
}
