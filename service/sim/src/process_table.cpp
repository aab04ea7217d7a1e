/*
 * Keeps the processes in a list, with an index from name to position beside it; the two must grow
 * together.
 */
#include "process_table.h"

#include <algorithm>

namespace service::sim {

bool ProcessTable::Add(Process process) {
    // The size before the append is the position the process is about to get.
    if (!m_positions.try_emplace(process.name, m_processes.size()).second) return false;
    m_processes.push_back(std::move(process));
    return true;
}

std::optional<size_t> ProcessTable::Find(std::string_view name) const {
    const auto found = m_positions.find(name);
    if (found == m_positions.end()) return std::nullopt;
    return found->second;
}

bool ProcessTable::HasProgram(std::string_view path) const {
    return std::ranges::find(m_processes, path, &Process::path) != m_processes.end();
}

}  // namespace service::sim
