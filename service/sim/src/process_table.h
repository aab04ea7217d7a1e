// The scenario's processes by name: every endpoint names its owner, and the endpoint list shows
// the owner's path, so a lookup must not grow with the number of processes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace service::sim {

struct Process {
    std::string name;
    std::string path;
};

class ProcessTable {
public:
    // Adds the process unless one of that name is listed; says whether it did.
    bool Add(Process process);
    const Process* Find(std::string_view name) const;

private:
    struct NameHash : std::hash<std::string_view> {
        using is_transparent = void;
    };
    std::unordered_map<std::string, Process, NameHash, std::equal_to<>> m_byName;
};

}  // namespace service::sim
