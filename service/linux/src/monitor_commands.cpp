#include "monitor_commands.h"

#include <linux/if.h>

#include <pugixml.hpp>

#include "adapter_answers.h"
#include "adapter_sysfs.h"
#include "endpoint_answers.h"
#include "service/command_error.h"
#include "service/xml_text.h"

namespace service::linux_system {

namespace {

const Adapter* PlainStartAdapter(const std::vector<Adapter>& adapters) {
    // The default route wins even if another adapter comes earlier in the list; without one, the
    // first adapter whose lower layer reports a carrier is taken.
    if (const Adapter* adapter = DefaultRouteAdapter(adapters)) return adapter;
    for (const Adapter& adapter : adapters)
        if (adapter.flags & IFF_LOWER_UP) return &adapter;
    return nullptr;
}

const Adapter* ByKernelName(const std::vector<Adapter>& adapters, const std::string& name) {
    for (const Adapter& adapter : adapters)
        if (adapter.name == name) return &adapter;
    return nullptr;
}

std::vector<std::string> NamesOf(const std::vector<Adapter>& adapters) {
    std::vector<std::string> names;
    for (const Adapter& adapter : adapters) names.push_back(adapter.name);
    return names;
}

}  // namespace

void MonitorCommands::Open(std::optional<int64_t> position) {
    const std::vector<Adapter> adapters = ReadAdapters();
    if (!position) {
        const Adapter* adapter = PlainStartAdapter(adapters);
        if (!adapter) throw CommandError("no network adapter is connected");
        m_monitor.Watch(*adapter);
        return;
    }
    // With no remembered names, because no list was made or the last was empty, the position
    // counts through the adapters present now.
    const std::vector<std::string> names = m_describedNames.empty() ? NamesOf(adapters) : m_describedNames;
    // Checked while still signed, before the cast to size_t: with 3 names, 0 to 2 pass, -1 and 3
    // throw.
    if (*position < 0 || *position >= static_cast<int64_t>(names.size()))
        throw CommandError("there is no network adapter at position " + std::to_string(*position));
    const std::string& name = names[static_cast<size_t>(*position)];
    // Looked up by name because the adapters may have changed since the list was made; the same
    // position could now be another adapter.
    const Adapter* adapter = ByKernelName(adapters, name);
    if (!adapter) throw CommandError("network adapter \"" + PageText(name) + "\" is gone");
    m_monitor.Watch(*adapter);
}

void MonitorCommands::Clear() {
    if (m_monitor.IsWatching()) m_monitor.Restart();
}

void MonitorCommands::Close() { m_monitor.Stop(); }

std::string MonitorCommands::Descriptions() {
    const std::vector<Adapter> adapters = ReadAdapters();
    m_describedNames = NamesOf(adapters);
    if (adapters.empty()) return {};
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Descriptions");
    for (const Adapter& adapter : adapters) AppendTextElement(root, "Desc", PageText(AdapterDescription(adapter, m_sys)));
    if (const Adapter* watched = ByKernelName(adapters, m_monitor.AdapterName()); watched && m_monitor.IsWatching())
        AppendTextElement(root, "CurSel", PageText(AdapterDescription(*watched, m_sys)));
    return DocumentText(document);
}

std::string MonitorCommands::Rates() {
    if (!m_monitor.IsWatching()) throw CommandError("the traffic monitor is not open");
    return RatesAnswer(m_monitor.Read());
}

}  // namespace service::linux_system
