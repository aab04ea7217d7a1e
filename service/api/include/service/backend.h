// Backends of the command service. Each takes a record and gives the answer text in the shapes the
// pages read; none knows anything of pages.
#pragma once

#include <memory>
#include <string>

#include "service/command_service.h"

namespace service {

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool Open() { return true; }
    virtual void Close() {}
    // Returns the value ExecCMD hands back; the answer is written into answer.
    virtual int Execute(const CommandRecord& record, CString& answer) = 0;
};

// Replaces the backend that answers ExecCMD (hosts and tests); null removes it.
void InstallBackend(std::unique_ptr<Backend> backend);
// The installed backend, created from the environment on first use when none was installed:
// NETPAGES_SERVICE = sim (default) | script | linux; see docs/service.md.
Backend& CurrentBackend();

}  // namespace service
