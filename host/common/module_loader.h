// Loads the module as a host does: dlopen beside the host's executable, then GetPropPageList
// with the host's own page list. Unloading runs the module's detach.
#pragma once

#include <string>

#include "afx/ptr_list.h"

class ModuleLoader {
public:
    ModuleLoader() = default;
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // False with a message in error when the module or its export cannot be found.
    bool Load(const std::string& path, std::string& error);
    int GetPropPageList(CPtrList& pages) const;
    void Unload();

    // The module's file in the folder of the running executable.
    static std::string DefaultModulePath();

private:
    void* m_handle = nullptr;
    int (*m_getPropPageList)(CPtrList*) = nullptr;
};
