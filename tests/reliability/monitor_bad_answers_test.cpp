// Bad answers to the connection monitor page's queries. Each row's answer is the first its command
// gets when the page opens, good answers follow; the page is looked at when it has opened and
// again after its first list refresh, 9 seconds on.
#include "bad_answers.h"
#include "pages/monitor/network_monitor_page.h"
#include "resources/resource_ids.h"

namespace {

using namespace bad_answers;

std::string PortList(const std::string& tcp, const std::string& udp) {
    return Element("PortList", Element("TCP", tcp) + Element("UDP", udp));
}
std::string Endpoint(const std::string& local, const std::string& remote, const std::string& process,
                     const std::string& status = "") {
    return Element("Local", local) + Element("Remote", remote) + Element("Process", process) +
           Element("ProPath", "/usr/bin/" + process) + (status.empty() ? "" : Element("Status", status));
}
std::string Rate(const std::string& local, const std::string& remote, const std::string& up, const std::string& down) {
    return Element("Local", local) + (remote.empty() ? "" : Element("Remote", remote)) + Element("Up", up) +
           Element("Down", down);
}

const std::string kNames =
    "<Monitor><Desc>Intel Ethernet</Desc><Desc>Wireless LAN</Desc><CurSel>intel ethernet</CurSel></Monitor>";
const std::string kEndpoints = PortList(Endpoint("192.0.2.10:50412", "203.0.113.80:443", "firefox", "ESTABLISHED"),
                                        Endpoint("0.0.0.0:5353", "*:*", "avahi"));
const std::string kRates =
    PortList(Rate("192.0.2.10:50412", "203.0.113.80:443", "85.20", "4.10"), Rate("0.0.0.0:5353", "", "0.20", "0.10"));

const std::string kGood = "2 adapters, 2 rows, 192.0.2.10:50412 85.20";

// A long text as its beginning and its length.
std::string Short(const std::string& text) {
    return text.size() <= 40 ? text : text.substr(0, 8) + "... (" + std::to_string(text.size()) + " bytes)";
}

class MonitorBadAnswer : public BadAnswerTest {
protected:
    // Adapter entries, rows, and the first row's local endpoint and download rate.
    std::string Shows() const override {
        const afx::Control& list = Control(IDC_MONITOR_CONNECTION_LIST);
        std::string shown = std::to_string(Control(IDC_MONITOR_ADAPTER_LIST).entries.size()) + " adapters, " +
                            std::to_string(list.rows.size()) + " rows";
        if (list.rows.empty()) return shown;
        const auto& cells = list.rows[0].cells;
        return shown + ", " + Short(ToUtf8(cells.at(2))) + " " + (cells.size() > 5 ? Short(ToUtf8(cells[5])) : "");
    }
};

TEST_P(MonitorBadAnswer, OutcomeThenBackToGood) {
    const Row& row = GetParam();
    m_script->Enqueue(row.command, FromUtf8(row.answer));
    for (const auto& [command, good] : {std::pair<std::string, std::string>{"INITNETMONITOR", ""},
                                        {"GETDESCRIPTIONSMONITOR", kNames}, {"GETSYSPORTLISTMONITOR", kEndpoints},
                                        {"GETPORTLISTMONITOR", kRates}, {"CLEARNETMONITOR", ""},
                                        {"GETADAPTERCONFIGINFO", "<A><Index>1</Index><Desc>Intel Ethernet</Desc></A>"}})
        m_script->Enqueue(command, FromUtf8(good), 0, true);
    m_goodOutput = {kEndpoints, kRates};
    ExpectRowMessage();
    ShowPage<CNetWorkMonitorPage>();
    ExpectOutcome();

    m_windows.Advance(10000);
    EXPECT_EQ(Shows(), row.command == "GETDESCRIPTIONSMONITOR" || row.command == "INITNETMONITOR" ? row.shows : kGood);
    EXPECT_EQ(TakeMessageBoxes(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MonitorBadAnswer,
    ::testing::Values(
        // Opening the monitor and the adapter names. Without the monitor the adapters come from
        // the configuration list and the rate columns stay empty; without names no timer runs.
        Row{"InitRefused", "INITNETMONITOR", "ERROR: no adapter", 13250, {"ERROR: no adapter"}, 0,
            "1 adapters, 2 rows, 192.0.2.10:50412 "},
        Row{"NamesEmpty", "GETDESCRIPTIONSMONITOR", "", 0, {}, 0, "0 adapters, 2 rows, 192.0.2.10:50412 85.20"},
        Row{"NamesNotXml", "GETDESCRIPTIONSMONITOR", "<Monitor", 13251, {"<Monitor"}, 0, "0 adapters, 0 rows"},
        Row{"NamesWithoutCurSel", "GETDESCRIPTIONSMONITOR", "<M><Desc>a</Desc><Desc>b</Desc></M>", 0, {}, 0, kGood},
        Row{"NamesCurSelFirst", "GETDESCRIPTIONSMONITOR", "<M><CurSel>b</CurSel><Desc>a</Desc><Desc>b</Desc></M>", 0, {},
            0, kGood},
        Row{"NamesOfTenMegabytes", "GETDESCRIPTIONSMONITOR", "<M>" + Huge("Desc") + "</M>", 0, {}, 0,
            "1 adapters, 2 rows, 192.0.2.10:50412 85.20"},
        Row{"NamesNestedTooDeep", "GETDESCRIPTIONSMONITOR", "<M>" + Deep("Desc") + "</M>", 13251, {"<M><Desc>"}, 0,
            "0 adapters, 0 rows"},
        Row{"NamesHostile", "GETDESCRIPTIONSMONITOR", "<M><Desc>" + kMarkupText + kLongName + "</Desc></M>", 0, {}, 0,
            "1 adapters, 2 rows, 192.0.2.10:50412 85.20"},
        // The endpoint list. Every list the page reads goes to the debugger output, a refused one
        // twice; rows the rate answer names but the list lacks are added.
        Row{"ListEmpty", "GETSYSPORTLISTMONITOR", "", 0, {}, 0, kGood},
        Row{"ListNotXml", "GETSYSPORTLISTMONITOR", "<PortList>", 13252, {"<PortList>", 2}, 0, "2 adapters, 0 rows"},
        Row{"ListWithoutUdp", "GETSYSPORTLISTMONITOR", "<PortList><TCP/></PortList>", 0, {"<TCP/>"}, 0, kGood},
        Row{"ListElementsOutOfOrder", "GETSYSPORTLISTMONITOR",
            PortList(Element("Remote", "r") + Element("Process", "p") + Element("Local", "192.0.2.10:1"), ""), 0,
            {"<Remote>r</Remote>"}, 0, "2 adapters, 3 rows, 192.0.2.10:1 "},
        // Answers of 10 MB are written too, and dropped again by the writes after them: the
        // debugger output keeps its bound.
        Row{"ListOfTenMegabytes", "GETSYSPORTLISTMONITOR", PortList(Huge("Local"), ""), 0, {}, 0,
            "2 adapters, 3 rows, xxxxxxxx... (10485760 bytes) "},
        Row{"ListNestedTooDeep", "GETSYSPORTLISTMONITOR", PortList(Deep("Local"), ""), 13252, {"<PortList>", 2}, 0,
            "2 adapters, 0 rows"},
        Row{"ListHostile", "GETSYSPORTLISTMONITOR",
            PortList(Endpoint(kMarkupText, kLongName, kMarkupText + "%s%n", "BOGUS"), ""), 0, {"BOGUS"}, 0,
            "2 adapters, 3 rows, " + kMarkupShown + " "},
        // The rates: shown as the answer gives them, whatever they hold; an entry that names no
        // listed endpoint becomes a row of its own.
        Row{"RatesEmpty", "GETPORTLISTMONITOR", "", 0, {}, 0, "2 adapters, 2 rows, 192.0.2.10:50412 "},
        Row{"RatesNotXml", "GETPORTLISTMONITOR", "rates?", 13253, {"rates?"}, 0, "2 adapters, 2 rows, 192.0.2.10:50412 "},
        Row{"RatesWithoutDown", "GETPORTLISTMONITOR", PortList(Rate("192.0.2.10:50412", "203.0.113.80:443", "1.00", ""), ""),
            0, {"1.00"}, 0, "2 adapters, 2 rows, 192.0.2.10:50412 1.00"},
        Row{"RatesDownFirst", "GETPORTLISTMONITOR",
            PortList(Element("Local", "192.0.2.10:50412") + Element("Down", "9") + Element("Up", "8"), ""), 0,
            {"<Down>9</Down>"}, 0, "2 adapters, 3 rows, 192.0.2.10:50412 "},
        Row{"RatesOfTenMegabytes", "GETPORTLISTMONITOR", PortList(Huge("Local"), ""), 0, {}, 0,
            "2 adapters, 3 rows, 192.0.2.10:50412 "},
        Row{"RatesNestedTooDeep", "GETPORTLISTMONITOR", PortList(Deep("Up"), ""), 13253, {"<PortList>"}, 0,
            "2 adapters, 2 rows, 192.0.2.10:50412 "},
        Row{"RatesNotDigits", "GETPORTLISTMONITOR", PortList(Rate("192.0.2.10:50412", "203.0.113.80:443", "fast", "x"), ""),
            0, {"fast"}, 0, "2 adapters, 2 rows, 192.0.2.10:50412 fast"},
        Row{"RatesOverflowing", "GETPORTLISTMONITOR",
            PortList(Rate("192.0.2.10:50412", "203.0.113.80:443", "99999999999999999999.99", "1e999"), ""), 0, {"1e999"}, 0,
            "2 adapters, 2 rows, 192.0.2.10:50412 99999999999999999999.99"},
        Row{"RatesNegative", "GETPORTLISTMONITOR", PortList(Rate("192.0.2.10:50412", "203.0.113.80:443", "-5.00", "-1"), ""),
            0, {"-5.00"}, 0, "2 adapters, 2 rows, 192.0.2.10:50412 -5.00"},
        Row{"RatesHostile", "GETPORTLISTMONITOR", PortList(Rate("192.0.2.10:50412", "203.0.113.80:443", kMarkupText, ""), ""),
            0, {"&lt;b&gt;"}, 0, "2 adapters, 2 rows, 192.0.2.10:50412 " + kMarkupShown}),
    RowName);

}  // namespace
