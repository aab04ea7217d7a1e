// The monitor page answered with a connection list and its rate updates at a given size, as the
// benchmarks of the page and of the list view that shows it use them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pages/monitor/network_monitor_page.h"
#include "resources/resource_ids.h"
#include "shown_page.h"

inline std::string Element(const char* name, const std::string& text) {
    return std::string("<") + name + ">" + text + "</" + name + ">";
}

// A quarter of the endpoints are UDP; every endpoint has a program path of its own.
struct Answers {
    std::string list, rates, ratesWithNewRows;

    explicit Answers(int rows) {
        const int udp = rows / 4;
        std::string tcpList, udpList, tcpRates, udpRates, newTcpRates;
        for (int n = 0; n < rows; ++n) {
            const std::string local = "192.0.2." + std::to_string(n % 250) + ":" + std::to_string(1024 + n);
            const std::string remote = "198.51.100." + std::to_string(n % 200) + ":" + std::to_string(443 + n % 7);
            const std::string rate = Element("Up", std::to_string(n % 97) + ".25") + Element("Down", n % 3 ? "0.00" : "1.50");
            const std::string owner = Element("Process", "proc" + std::to_string(n % 40)) +
                                      Element("ProPath", "/opt/programs/p" + std::to_string(n) + "/bin/p");
            if (n < rows - udp) {
                tcpList += Element("Local", local) + Element("Remote", remote) + owner + Element("Status", "ESTABLISHED");
                tcpRates += Element("Local", local) + Element("Remote", remote) + rate;
                // Every second TCP endpoint gets a second connection the list does not show yet.
                newTcpRates += Element("Local", local) + Element("Remote", n % 2 ? remote : "203.0.113.1:80") + rate;
            } else {
                udpList += Element("Local", local) + Element("Remote", "*:*") + owner;
                udpRates += Element("Local", local) + rate;
            }
        }
        list = "<PortList><TCP>" + tcpList + "</TCP><UDP>" + udpList + "</UDP></PortList>";
        rates = "<PortList><TCP>" + tcpRates + "</TCP><UDP>" + udpRates + "</UDP></PortList>";
        ratesWithNewRows = "<PortList><TCP>" + newTcpRates + "</TCP><UDP>" + udpRates + "</UDP></PortList>";
    }
};

// The page answered from repeating scripted answers.
class ShownMonitor : public ShownPage<CNetWorkMonitorPage> {
public:
    ShownMonitor(const Answers& answers, const std::string& rates) : ShownPage(Answering(answers, rates)) {}
    std::vector<afx::ListRow>& Rows() { return Page().Dialog()->Find(IDC_MONITOR_CONNECTION_LIST)->rows; }

private:
    static std::unique_ptr<service::ScriptBackend> Answering(const Answers& answers, const std::string& rates) {
        auto script = std::make_unique<service::ScriptBackend>();
        script->Enqueue("INITNETMONITOR", CString());
        script->Enqueue("GETDESCRIPTIONSMONITOR", FromUtf8("<M><Desc>Ethernet</Desc></M>"));
        script->Enqueue("GETSYSPORTLISTMONITOR", FromUtf8(answers.list), 0, true);
        script->Enqueue("GETPORTLISTMONITOR", CString());  // the first refresh leaves the rows as listed
        script->Enqueue("GETPORTLISTMONITOR", FromUtf8(rates), 0, true);
        return script;
    }
};
