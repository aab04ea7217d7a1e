// A backend of canned answers, for tests and for replaying a recorded session: per command name a
// queue of answers given out in order, and the records received. Unknown commands and exhausted
// queues answer empty with return value 0. The script file format is in docs/service.md.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "service/backend_interface.h"

namespace service {

class ScriptBackend : public Backend {
public:
    // repeat: the answer stays at the head of its queue and is given for every later call.
    void Enqueue(std::string_view commandName, const CString& answer, int returnValue = 0,
                 bool repeat = false);
    // Appends the answers of a script file, or of a log RecordingBackend wrote, to the queues.
    // Throws std::runtime_error naming the file, the command, the answer's position and the fault
    // (unreadable, not JSON, unknown command name, wrong field type); the queues are then unchanged.
    void LoadFile(const std::string& path);

    int Execute(const CommandRecord& record, CString& answer) override;

    const std::vector<CommandRecord>& Records() const { return m_records; }
    void ClearRecords() { m_records.clear(); }

    // One line with all ten fields in record order, the nine texts quoted with C-style escapes
    // (\\ \" \n \r \t, \xNN for other control characters), then Number, for example
    // "13011700" "NetWorkFun" "NET" "GETDHCPINFO" "" "IPCONFIG_GETDHCPINFO" "SZ**eth0" "SZ" "" 0
    static std::string FormatRecord(const CommandRecord& record);

    struct Answer {
        CString text;
        int returnValue = 0;
        bool repeat = false;
    };

private:
    std::map<std::string, std::deque<Answer>, std::less<>> m_queues;
    std::vector<CommandRecord> m_records;
};

}  // namespace service
