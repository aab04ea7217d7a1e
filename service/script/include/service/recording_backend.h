// Records a session whatever backend answers it: every record and the answer it got become one
// JSON line of a log that ScriptBackend::LoadFile reads back, so the session replays exactly
// (NETPAGES_SERVICE_LOG; the line format is in docs/service.md).
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "service/backend_interface.h"

namespace service {

class RecordingBackend : public Backend {
public:
    // Appends to the log; throws std::runtime_error when it cannot be opened for writing.
    RecordingBackend(std::unique_ptr<Backend> answering, const std::string& logPath);

    bool Open() override { return m_answering->Open(); }
    void Close() override { m_answering->Close(); }
    int Execute(const CommandRecord& record, CString& answer) override;
    bool Cancellable() const override { return m_answering->Cancellable(); }
    void Cancel() override { m_answering->Cancel(); }

    // {"record":{"CommandNumber":"13011700",...,"Number":0},"return":0,"answer":"..."}
    static std::string LogLine(const CommandRecord& record, int returnValue, const CString& answer);

private:
    std::unique_ptr<Backend> m_answering;
    std::ofstream m_log;
};

}  // namespace service
