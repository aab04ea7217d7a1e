// The network configuration page on the headless window system: builders for the service's
// answers, the queueing of one refresh or one adapter display, and views of the page's controls.
#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "page_fixture.h"
#include "pages/ipconfig/ip_config_page.h"
#include "resources/resource_ids.h"

// One adapter of the adapter list answer: its elements in answer order.
using AdapterGroup = std::vector<std::pair<std::string, std::string>>;

inline AdapterGroup FixedAdapter(const std::string& index, const std::string& name, const std::string& ip,
                                 const std::string& mask, const std::string& gateway, const std::string& dns = "") {
    return {{"Index", index},   {"Name", name},         {"Desc", name + " adapter"}, {"MAC", "52:54:00:00:00:" + index},
            {"Status", "已连接"}, {"IP", ip},             {"Mask", mask},              {"Gateway", gateway},
            {"DNS", dns},       {"DhcpEnabled", "0"},   {"DhcpServer", ""},          {"LeaseObtained", ""},
            {"LeaseExpires", ""}};
}

inline AdapterGroup DhcpAdapter(const std::string& index, const std::string& name, const std::string& ip,
                                const std::string& gateway) {
    AdapterGroup group = FixedAdapter(index, name, ip, "255.255.255.0", gateway);
    for (auto& [element, text] : group) {
        if (element == "DhcpEnabled") text = "1";
        if (element == "DhcpServer") text = "192.0.2.1";
    }
    return group;
}

inline AdapterGroup Without(AdapterGroup group, const std::string& element) {
    std::erase_if(group, [&](const auto& child) { return child.first == element; });
    return group;
}

inline AdapterGroup With(AdapterGroup group, const std::string& element, const std::string& text) {
    for (auto& child : group)
        if (child.first == element) child.second = text;
    return group;
}

inline std::string Element(const std::string& name, const std::string& text) {
    return "<" + name + ">" + text + "</" + name + ">";
}

inline std::string AdapterAnswer(const std::vector<AdapterGroup>& groups) {
    std::string text = "<AdapterConfigInfo>";
    for (const AdapterGroup& group : groups)
        for (const auto& [element, value] : group) text += Element(element, value);
    return text + "</AdapterConfigInfo>";
}

inline std::string DnsAnswer(const std::string& preferred, const std::string& alternate) {
    return "<DNSInfo>" + Element("PreferedDNS", preferred) + Element("AlternateDNS", alternate) + "</DNSInfo>";
}

inline std::string DhcpAnswer(const std::string& server, const std::string& obtained, const std::string& expires) {
    return "<DhcpInfo>" + Element("DhcpServer", server) + Element("LeaseObtainedTime", obtained) +
           Element("LeaseTerminatesTime", expires) + "</DhcpInfo>";
}

inline std::string ConnAnswer(const std::string& seconds, const std::string& bandwidth, const std::string& firewalled) {
    return "<ConnInfo>" + Element("ConnTime", seconds) + Element("BandWidth", bandwidth) +
           Element("FireWalled", firewalled) + "</ConnInfo>";
}

// The answers of the three detail queries of one adapter display.
struct DisplayAnswers {
    std::string dns = "<DNSInfo/>";  // no system servers: the adapter's own stay
    std::string dhcp = DhcpAnswer("", "", "");
    std::string conn = ConnAnswer("0", "100000000", "1");
};

// The fallback texts of the string table, as the page shows them without a language file.
inline const std::string kModify = "修改";
inline const std::string kOk = "确定";

class IpConfigTest : public PageFixture {
protected:
    void QueueDisplay(const DisplayAnswers& answers = {}) {
        Answer("GETDNSINFO", answers.dns);
        Answer("GETDHCPINFO", answers.dhcp);
        Answer("GETCONNINFO", answers.conn);
    }
    void QueueRefresh(const std::string& adapters, const DisplayAnswers& answers = {}) {
        Answer("GETADAPTERCONFIGINFO", adapters);
        QueueDisplay(answers);
    }
    // Shows the page on that adapter list; the records and output of start-up are taken.
    CIPConfig& OpenPage(const std::string& adapters, const DisplayAnswers& answers = {}) {
        QueueRefresh(adapters, answers);
        CIPConfig& page = ShowPage<CIPConfig>();
        TakeRecords();
        TakeDebugOutput();
        return page;
    }

    // Opens the fields for editing (button 1 in view mode sends nothing).
    void EnterEditMode() { ASSERT_TRUE(afx::input::Click(Page(), IDOK)); }
    // Types a whole address into an IP address control, field by field.
    void TypeAddress(int id, int f0, int f1, int f2, int f3) {
        for (int field = 0; const int value : {f0, f1, f2, f3}) ASSERT_TRUE(afx::input::SetIpField(Page(), id, field++, value));
    }

    bool Enabled(int id) const { return Control(id).enabled; }
    bool Visible(int id) const { return Control(id).visible; }
    bool Checked(int id) const { return Control(id).check == BST_CHECKED; }
    bool RetryArmed(const CIPConfig& page) const { return m_windows.TimerRunning(page, 2); }
};
