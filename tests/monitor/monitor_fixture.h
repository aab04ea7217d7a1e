// The connection monitor page on the headless window system: answer builders for the service's
// endpoint and rate lists, and views of the page's lists and timers.
#pragma once

#include <string>
#include <vector>

#include "page_fixture.h"
#include "pages/monitor/network_monitor_page.h"
#include "resources/resource_ids.h"

struct EndpointEntry {
    std::string local, remote, process, path, status;  // status: TCP entries only
};

struct RateEntryText {
    std::string local, remote, up, down;  // remote: TCP entries only
};

inline std::string Element(const std::string& name, const std::string& text) {
    return "<" + name + ">" + text + "</" + name + ">";
}

// A GETSYSPORTLISTMONITOR answer; an absent block is left out.
inline std::string EndpointList(const std::vector<EndpointEntry>& tcp, const std::vector<EndpointEntry>& udp,
                                bool withTcp = true, bool withUdp = true) {
    std::string text = "<PortList>";
    if (withTcp) {
        text += "<TCP>";
        for (const auto& e : tcp)
            text += Element("Local", e.local) + Element("Remote", e.remote) + Element("Process", e.process) +
                    Element("ProPath", e.path) + Element("Status", e.status);
        text += "</TCP>";
    }
    if (withUdp) {
        text += "<UDP>";
        for (const auto& e : udp)
            text += Element("Local", e.local) + Element("Remote", e.remote) + Element("Process", e.process) +
                    Element("ProPath", e.path);
        text += "</UDP>";
    }
    return text + "</PortList>";
}

// A GETPORTLISTMONITOR answer.
inline std::string RateList(const std::vector<RateEntryText>& tcp, const std::vector<RateEntryText>& udp) {
    std::string text = "<PortList><TCP>";
    for (const auto& e : tcp)
        text += Element("Local", e.local) + Element("Remote", e.remote) + Element("Up", e.up) + Element("Down", e.down);
    text += "</TCP><UDP>";
    for (const auto& e : udp) text += Element("Local", e.local) + Element("Up", e.up) + Element("Down", e.down);
    return text + "</UDP></PortList>";
}

inline const std::string kTwoAdapters =
    "<Monitor><Desc>Intel Ethernet</Desc><Desc>Wireless LAN</Desc><CurSel>intel ethernet</CurSel></Monitor>";

// The texts of the fallback string table, as the page shows them without a language file.
inline const std::string kEstablished = "连接";

class MonitorPageTest : public PageFixture {
protected:
    // Shows the page with the monitor opened on two adapters, the given endpoint list and the
    // rate answer of the refresh's rate update; the records and output of opening are taken.
    CNetWorkMonitorPage& OpenPage(const std::string& endpoints = "", const std::string& rates = "") {
        Answer("INITNETMONITOR", "");
        Answer("GETDESCRIPTIONSMONITOR", kTwoAdapters);
        Answer("GETSYSPORTLISTMONITOR", endpoints);
        Answer("GETPORTLISTMONITOR", rates);
        CNetWorkMonitorPage& page = ShowPage<CNetWorkMonitorPage>();
        TakeRecords();
        TakeDebugOutput();
        return page;
    }

    afx::Control& List() const { return Control(IDC_MONITOR_CONNECTION_LIST); }
    afx::Control& Adapters() const { return Control(IDC_MONITOR_ADAPTER_LIST); }

    // Every row's eight cells.
    std::vector<std::vector<std::string>> Rows() const {
        std::vector<std::vector<std::string>> rows;
        for (const afx::ListRow& row : List().rows) {
            std::vector<std::string> cells;
            for (size_t column = 0; column < 8; ++column)
                cells.push_back(column < row.cells.size() ? ToUtf8(row.cells[column]) : std::string());
            rows.push_back(cells);
        }
        return rows;
    }
    std::vector<int> Images() const {
        std::vector<int> images;
        for (const afx::ListRow& row : List().rows) images.push_back(row.image);
        return images;
    }
    int ImageCount() const { return List().smallImages ? List().smallImages->GetImageCount() : -1; }
    std::string IconSource(int image) const {
        HICON icon = List().smallImages ? List().smallImages->GetIcon(image) : nullptr;
        return icon ? icon->source : std::string();
    }

    // The running timers' IDs, in ID order, e.g. "123".
    std::string RunningTimers() const {
        std::string ids;
        for (UINT_PTR id = 1; id <= 3; ++id)
            if (m_windows.TimerRunning(Page(), id)) ids += std::to_string(id);
        return ids;
    }
    int64_t DueIn(UINT_PTR id) const {
        for (const headless::TimerState& timer : m_windows.Timers())
            if (timer.page == &Page() && timer.id == id) return timer.dueMs - m_windows.Now();
        return -1;
    }

    // Debugger output without the trace lines of texts that fell back to the string table.
    std::vector<std::string> TakeAnswerOutput() {
        std::vector<std::string> kept;
        for (const std::string& entry : TakeDebugOutput())
            if (entry.find("(语言包没有定义这个语言)") == std::string::npos) kept.push_back(entry);
        return kept;
    }

    static std::string Param(const CommandRecord& record) { return ToUtf8(record.ParamText); }
    static std::string Type(const CommandRecord& record) { return ToUtf8(record.TypeText); }
};
