#include "process_table.h"

namespace service::sim {

bool ProcessTable::Add(Process process) {
    std::string name = process.name;
    return m_byName.try_emplace(std::move(name), std::move(process)).second;
}

const Process* ProcessTable::Find(std::string_view name) const {
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : &found->second;
}

}  // namespace service::sim
