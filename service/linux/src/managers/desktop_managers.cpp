#include "desktop_managers.h"

#include <cstdlib>

#include "base/debug_output.h"
#include "firewalld_journal.h"
#include "manager_owners.h"
#include "service/command_error.h"

namespace service::linux_system::managers {

namespace {

void Note(const std::string& text) { OutputDebugString(FromUtf8("netpages linux backend: " + text + "\n")); }

}  // namespace

DesktopManagers::DesktopManagers(DesktopOptions options) : m_options(std::move(options)) {}

DesktopManagers::~DesktopManagers() = default;

void DesktopManagers::Open() {
    Close();
    EnsureChosen();
}

void DesktopManagers::Close() {
    m_firewall.reset();
    m_dns.reset();
    m_addressing.reset();
    m_networkManager.reset();
    m_bus.reset();
    m_chosen = false;
    m_choiceError.clear();
    m_choice = {};
}

void DesktopManagers::EnsureChosen() {
    if (m_chosen) return;
    m_chosen = true;
    std::string why;
    if (m_options.choice.setting != "kernel") m_bus = BusConnection::ConnectSystem(why);
    try {
        m_choice = ChooseManagers(m_bus.get(), m_options.choice);
    } catch (const CommandError& error) {
        m_choiceError = error.what();
        Note(m_choiceError);
        return;
    }
    if (m_choice.addressing == Owner::NetworkManager) {
        m_networkManager = std::make_unique<NetworkManager>(*m_bus);
        m_addressing = std::make_unique<NmAddressing>(*m_networkManager, m_options.activationLimit, m_options.roots);
    }
    if (m_choice.dns == Owner::NetworkManager) m_dns = std::make_unique<NmDns>(*m_networkManager);
    if (m_choice.dns == Owner::Resolved) m_dns = std::make_unique<ResolvedDns>(*m_bus);
    if (m_choice.firewall == Owner::Ufw) m_firewall = std::make_unique<UfwRefusal>();
    if (m_choice.firewall == Owner::Firewalld) {
        auto firewalld = std::make_unique<Firewalld>(*m_bus, m_options.listeningSockets,
                                                     JournalFolder(m_options.stateDirectory, m_options.userStateDirectory));
        try {
            firewalld->Recover();  // a change a killed backend left halfway
        } catch (const CommandError& error) {
            Note(error.what());
        }
        m_firewall = std::move(firewalld);
    }
    std::string text = ChoiceText(m_choice);
    if (!m_bus && m_options.choice.setting != "kernel") text += " (no system bus: " + why + ")";
    if (m_options.choice.setting == "kernel") text += " (NETPAGES_LINUX_MANAGER=kernel)";
    Note(text);
}

const ManagerChoice& DesktopManagers::Choice() {
    EnsureChosen();
    return m_choice;
}

void DesktopManagers::RequireChoice() {
    EnsureChosen();
    if (!m_choiceError.empty()) throw CommandError(m_choiceError);
}

AddressingOwner* DesktopManagers::Addressing() {
    EnsureChosen();
    return m_addressing.get();
}

DnsOwner* DesktopManagers::Dns() {
    EnsureChosen();
    return m_dns.get();
}

FirewallOwner* DesktopManagers::Firewall() {
    EnsureChosen();
    return m_firewall.get();
}

}  // namespace service::linux_system::managers
