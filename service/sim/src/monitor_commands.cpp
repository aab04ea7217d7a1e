/*
 * Answers the commands of the traffic monitor: choosing the adapter to watch, closing, restarting
 * the measurement, and listing adapters and ports as XML. They share machine.monitor, which
 * InitNetMonitor must open before ClearNetMonitor or GetPortListMonitor will work. Rates cover the
 * time from windowStart to the query, and each port list restarts that window, so successive lists
 * measure adjoining intervals. The system port list needs no open monitor and leaves the window
 * alone.
 */
#include <algorithm>
#include <cstdio>

#include "answer_document.h"
#include "commands.h"
#include "service/command_error.h"
#include "service/monitor_params.h"
#include "traffic.h"

namespace service::sim {
namespace {

std::string RateText(double kiloBytesPerSecond) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", kiloBytesPerSecond);
    return text;
}

// Throws unless the monitor is open on an existing adapter. The position is checked at each use
// because ReadState can replace the adapter list while the monitor is open, and a shorter list
// would leave the position past its end.
const Adapter& WatchedAdapter(const Machine& machine) {
    if (!machine.monitor.open || machine.monitor.adapter >= machine.adapters.size())
        throw CommandError("the traffic monitor is not open");
    return machine.adapters[machine.monitor.adapter];
}

void Watch(Machine& machine, size_t position, Millis now) {
    machine.monitor = Monitor{true, position, now};
}

}  // namespace

std::string InitNetMonitor(Request& request) {
    Machine& machine = request.machine;
    const std::optional<int64_t> position = ReadAdapterPosition(request.params);
    // Without a position the first adapter in list order that has both an address and a gateway is
    // watched. An adapter named by position needs only an address.
    if (!position) {
        const auto active = std::ranges::find_if(machine.adapters, [](const Adapter& adapter) {
            return adapter.Ip() != 0 && adapter.Gateway() != 0;
        });
        if (active == machine.adapters.end())
            throw CommandError("no adapter has an address and a default gateway to monitor");
        Watch(machine, static_cast<size_t>(active - machine.adapters.begin()), request.now);
        return "";
    }
    // Compared as signed numbers before the cast, since -1 as size_t would be a huge index. The
    // checks come before Watch, so a refused request leaves the earlier choice in place.
    if (*position < 0 || *position >= static_cast<int64_t>(machine.adapters.size()))
        throw CommandError("there is no adapter at position " + std::to_string(*position));
    const Adapter& adapter = machine.adapters[static_cast<size_t>(*position)];
    if (adapter.Ip() == 0) throw CommandError("adapter \"" + adapter.name + "\" has no address to monitor");
    Watch(machine, static_cast<size_t>(*position), request.now);
    return "";
}

std::string CloseNetMonitor(Request& request) {
    request.machine.monitor.open = false;
    return "";
}

// The number the page sends after an adapter change (a settling time it waits itself) is read and
// not used.
std::string ClearNetMonitor(Request& request) {
    ReadSettlingTime(request.params);
    // Called only for its exception when no adapter is being watched; the returned reference is
    // not needed.
    WatchedAdapter(request.machine);
    request.machine.monitor.windowStart = request.now;
    return "";
}

std::string GetDescriptionsMonitor(Request& request) {
    const Machine& machine = request.machine;
    AnswerDocument answer("Descriptions");
    for (const Adapter& adapter : machine.adapters) AppendTextElement(answer.Root(), "Desc", adapter.desc);
    // A closed monitor or an outdated position just leaves CurSel out, so the descriptions can be
    // listed before an adapter is chosen.
    if (machine.monitor.open && machine.monitor.adapter < machine.adapters.size())
        AppendTextElement(answer.Root(), "CurSel", machine.adapters[machine.monitor.adapter].desc);
    return answer.Text();
}

std::string GetPortListMonitor(Request& request) {
    Machine& machine = request.machine;
    const bool showLocal = ReadLocalFlag(request.params);
    const Adapter& adapter = WatchedAdapter(machine);
    AnswerDocument answer("PortList");
    // Both groups are created up front, so they appear even when empty and TCP comes first
    // whatever the order of the endpoints.
    pugi::xml_node tcp = answer.Root().append_child("TCP");
    pugi::xml_node udp = answer.Root().append_child("UDP");
    for (const OpenEndpoint& open : OpenEndpoints(machine, request.now)) {
        if (!MeasuredOn(open, adapter) || (IsLoopback(open) && !showLocal)) continue;
        const Rates rates = MeasureRates(machine, open, machine.monitor.windowStart, request.now);
        const bool isTcp = open.endpoint->protocol == Protocol::Tcp;
        // A pugi node is a handle, so the copy still appends to the group inside the answer.
        pugi::xml_node block = isTcp ? tcp : udp;
        AppendTextElement(block, "Local", open.local);
        if (isTcp) AppendTextElement(block, "Remote", open.endpoint->remote);
        // The page shows "Up" under its download title and "Down" under upload.
        AppendTextElement(block, "Up", RateText(rates.downloadKBps));
        AppendTextElement(block, "Down", RateText(rates.uploadKBps));
    }
    // Moved only after the loop, so that all endpoints are measured over the same window.
    machine.monitor.windowStart = request.now;
    return answer.Text();
}

std::string GetSysPortListMonitor(Request& request) {
    const Machine& machine = request.machine;
    const bool showLocal = ReadLocalFlag(request.params);
    AnswerDocument answer("SysPortList");
    pugi::xml_node tcp = answer.Root().append_child("TCP");
    pugi::xml_node udp = answer.Root().append_child("UDP");
    for (const OpenEndpoint& open : OpenEndpoints(machine, request.now)) {
        if (IsLoopback(open) && !showLocal) continue;
        const Endpoint& endpoint = *open.endpoint;
        const bool isTcp = endpoint.protocol == Protocol::Tcp;
        pugi::xml_node block = isTcp ? tcp : udp;
        AppendTextElement(block, "Local", open.local);
        AppendTextElement(block, "Remote", endpoint.remote);
        AppendTextElement(block, "Process", endpoint.process);
        // The owner position was found by ReadEndpoint through ProcessTable::Find, so it indexes
        // the table directly.
        AppendTextElement(block, "ProPath", machine.processes[endpoint.owner].path);
        if (isTcp) AppendTextElement(block, "Status", endpoint.state);
    }
    return answer.Text();
}

}  // namespace service::sim
