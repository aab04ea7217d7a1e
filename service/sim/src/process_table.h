// The scenario's processes, each at a position of its own: an endpoint finds its owner by name
// once, when the scenario is read, and keeps the position, so that listing the endpoints looks
// nothing up.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace service::sim {

struct Process {
    std::string name;
    std::string path;
};

class ProcessTable {
public:
    // Adds the process at the next position unless one of that name is listed; says whether it did.
    bool Add(Process process);
    std::optional<size_t> Find(std::string_view name) const;
    // Whether a listed process runs the program at that path.
    bool HasProgram(std::string_view path) const;
    const Process& operator[](size_t position) const { return m_processes[position]; }

private:
    struct NameHash : std::hash<std::string_view> {
        using is_transparent = void;
    };
    std::vector<Process> m_processes;
    std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> m_positions;
};

}  // namespace service::sim
