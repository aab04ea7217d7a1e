#include "firewall.h"

#include <cstddef>

namespace service::sim {
namespace {

template <typename Exception>
void Erase(std::vector<Exception>& exceptions, size_t position) {
    exceptions.erase(exceptions.begin() + static_cast<std::ptrdiff_t>(position));
}

template <typename Exception>
void PutBack(std::vector<Exception>& exceptions, size_t position, Exception exception) {
    exceptions.insert(exceptions.begin() + static_cast<std::ptrdiff_t>(position), std::move(exception));
}

}  // namespace

// Each undo is logged before its change, except an addition's: it is logged once the addition is made.
void Firewall::SetOn(bool on) {
    Log([was = m_on](Firewall& firewall) { firewall.m_on = was; });
    m_on = on;
}

void Firewall::AddApp(AppException app) {
    m_apps.push_back(std::move(app));
    Log([](Firewall& firewall) { firewall.m_apps.pop_back(); });
}

void Firewall::RemoveApp(size_t position) {
    Log([position, removed = m_apps[position]](Firewall& firewall) { PutBack(firewall.m_apps, position, removed); });
    Erase(m_apps, position);
}

void Firewall::EnableApp(size_t position, bool enabled) {
    Log([position, was = m_apps[position].enabled](Firewall& firewall) { firewall.m_apps[position].enabled = was; });
    m_apps[position].enabled = enabled;
}

void Firewall::AddPort(PortException port) {
    m_ports.push_back(std::move(port));
    Log([](Firewall& firewall) { firewall.m_ports.pop_back(); });
}

void Firewall::RemovePort(size_t position) {
    Log([position, removed = m_ports[position]](Firewall& firewall) { PutBack(firewall.m_ports, position, removed); });
    Erase(m_ports, position);
}

void Firewall::EnablePort(size_t position, bool enabled) {
    Log([position, was = m_ports[position].enabled](Firewall& firewall) { firewall.m_ports[position].enabled = was; });
    m_ports[position].enabled = enabled;
}

void Firewall::OpenLog() {
    m_log.clear();
    m_logging = true;
}

void Firewall::Keep() {
    m_log.clear();
    m_logging = false;
}

void Firewall::Undo() {
    m_logging = false;
    for (auto undo = m_log.rbegin(); undo != m_log.rend(); ++undo) (*undo)(*this);
    m_log.clear();
}

void Firewall::Log(std::function<void(Firewall&)> undo) {
    if (m_logging) m_log.push_back(std::move(undo));
}

}  // namespace service::sim
