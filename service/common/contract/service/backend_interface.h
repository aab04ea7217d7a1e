// What a backend of the command service is: it takes a record and gives the answer text in the
// shapes the pages read; none knows anything of pages. The service (service/backend.h) installs
// one and hands it every record.
#pragma once

#include "service/command_record.h"

namespace service {

// What Execute returns besides 0 (answered) and 1 (the command failed): the machine or process
// that answers could not be reached, so nothing there was asked. The answer says why.
inline constexpr int kUnreachableReturn = 2;

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool Open() { return true; }
    virtual void Close() {}
    // Returns the value ExecCMD hands back; the answer is written into answer.
    virtual int Execute(const CommandRecord& record, CString& answer) = 0;
};

}  // namespace service
