/*
 * Stores processes in a list with an index from name to position; entries are only appended, so a
 * position once handed out stays valid.
 */
#include "process_table.h"

namespace service::sim {

bool ProcessTable::Add(Process process) {
    if (!m_positions.try_emplace(process.name, m_processes.size()).second) return false;
    m_processes.push_back(std::move(process));
    return true;
}

std::optional<size_t> ProcessTable::Find(std::string_view name) const {
    const auto found = m_positions.find(name);
    if (found == m_positions.end()) return std::nullopt;
    return found->second;
}

}  // namespace service::sim
