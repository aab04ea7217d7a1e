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
    // Whether Cancel can end a command under way with nothing of it half done.
    virtual bool Cancellable() const { return false; }
    // Called from another thread while Execute runs: makes it answer a failure soon, with
    // nothing of the command done, or all of it where the far side had begun it. A cancel that
    // comes after the answer does nothing.
    virtual void Cancel() {}
};

}  // namespace service
