// The headless host tells the service's reason for the last failed query or change in each dump
// ("notice"), beside the pages' own messages, which keep their texts; refusals do not fail the
// session.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The inside of a JSON object without its braces: it ends with a comma, so the user has to put "{"
// before it and add one more command and "}" after it. Answers marked repeat serve again when the
// page reads its state anew after a change.
constexpr const char* kOneFixedAdapter = R"js(
  "GETADAPTERCONFIGINFO": [{"answer": "<A><Index>2</Index><Name>eth0</Name><Desc>First adapter</Desc><IP>192.0.2.10</IP><Mask>255.255.255.0</Mask><Gateway>192.0.2.1</Gateway></A>", "repeat": true}],
  "GETDNSINFO": [{"answer": "<DNSInfo><PreferedDNS>192.0.2.53</PreferedDNS></DNSInfo>", "repeat": true}],
  "GETDHCPINFO": [{"answer": "<DhcpInfo><DhcpServer></DhcpServer></DhcpInfo>", "repeat": true}],
  "GETCONNINFO": [{"answer": "<ConnInfo><ConnTime>60</ConnTime><BandWidth>1000</BandWidth><FireWalled>0</FireWalled></ConnInfo>", "repeat": true}],)js";

// Also a piece ending in a comma. The firewall answers as on, so choosing 13008 and applying it is
// a real change that sends WINDOWSFIREWALLDISABLE.
constexpr const char* kFirewallOnWithoutExceptions = R"js(
  "WINDOWSFIREWALLISON": [{"answer": "1", "repeat": true}],
  "WINDOWSFIREWALLGETEXCEPTION": [{"answer": "<E><Apps/><Ports/></E>", "repeat": true}],)js";

class SessionNotice : public testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("session_notice_test." + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Write(const std::string& name, const std::string& contents) const {
        std::ofstream(m_dir / name, std::ios::binary) << contents;
        return (m_dir / name).string();
    }

    // Runs the actions in English, on the script (when given) or the simulated machine; the dumps by label.
    json Session(const std::string& actions, const std::string& script, int& status) const {
        std::string service = "NETPAGES_SERVICE=sim";
        // The script replaces the simulated machine entirely, so it has to answer what the page
        // reads as well as the change under test.
        if (!script.empty()) service = "NETPAGES_SERVICE=script NETPAGES_SERVICE_SCRIPT='" + Write("script.json", script) + "'";
        const std::string out = (m_dir / "out.json").string();
        // The example settings file makes the pages speak English, which the message texts
        // compared below depend on. A log, scenario, state or remote machine from the developer's
        // environment is shut out.
        const std::string command = "env -u NETPAGES_SIM_SCENARIO -u NETPAGES_SIM_STATE -u NETPAGES_SERVICE_LOG -u NETPAGES_REMOTE "
                                    "NETPAGES_REGISTRY='" NETPAGES_EXAMPLE_REGISTRY "' " + service + " timeout 60 '" NETPAGES_HEADLESS
                                    "' --actions '" + Write("session.actions", actions) + "' > '" + out + "'";
        const int result = std::system(command.c_str());
        // A shell ended by a signal has no exit code and gives -1, which no expected status
        // equals.
        status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
        std::ifstream file(out);
        // Missing or broken output gives a discarded value instead of an exception, and the caller
        // then gets an empty object.
        const json dumps = json::parse(file, nullptr, false);
        // A dump without a label goes under the empty key, and a later dump with the same label
        // replaces the earlier one, so labels have to differ within a session.
        json byLabel = json::object();
        if (dumps.is_array())
            for (const json& dump : dumps) byLabel[dump.value("label", "")] = dump;
        return byLabel;
    }

    fs::path m_dir;
};

TEST_F(SessionNotice, ARefusalNamesTheServicesReasonWhileTheMessageKeepsThePagesText) {
    // The cases keep a bare pointer to these characters, so the string must stay alive and
    // unchanged while they are in use.
    const std::string addressingRefused = "Error while changing the network configuration parameters; the change failed!";
    const struct {
        const char* name;
        // The raw strings need their own delimiter: an answer ending in (CAP_NET_ADMIN) is
        // followed by a quote, and that pair would close a plain raw string early.
        std::string script;  // "": the simulated machine
        // For the address the first click enters edit mode and the second applies. The "answer ok"
        // between them is queued for the error message that the second click brings up.
        const char* actions;
        const char* command;
        // The service's answer without its "ERROR: " prefix: "ERROR: not authorized" is told as
        // "not authorized".
        const char* reason;
        const char* message;  // "": the page shows none
    } cases[] = {
        {"the kernel's missing right",
         std::string("{") + kOneFixedAdapter +
             R"js("REGSETIP": [{"answer": "ERROR: changing the network needs the right to administer it (CAP_NET_ADMIN)", "return": 1}]})js",
         "show 0\nclick 1\nanswer ok\nclick 1\ndump refused\n", "REGSETIP",
         "changing the network needs the right to administer it (CAP_NET_ADMIN)", addressingRefused.c_str()},
        {"polkit's denial through NetworkManager",
         std::string("{") + kOneFixedAdapter +
             R"js("REGSETIP": [{"answer": "ERROR: not authorized (NetworkManager asked polkit)", "return": 1}]})js",
         "show 0\nclick 1\nanswer ok\nclick 1\ndump refused\n", "REGSETIP", "not authorized (NetworkManager asked polkit)",
         addressingRefused.c_str()},
        {"polkit's denial of turning the firewall off",
         std::string("{") + kFirewallOnWithoutExceptions +
             R"js("WINDOWSFIREWALLDISABLE": [{"answer": "ERROR: not authorized: zone change (firewalld asked polkit)", "return": 1}]})js",
         "show 2\nclick 13008\nclick 1\ndump refused\n", "WINDOWSFIREWALLDISABLE",
         "not authorized: zone change (firewalld asked polkit)", ""},
    };
    for (const auto& c : cases) {
        int status = -1;
        const json dumps = Session(c.actions, c.script, status);
        // The status is 0 although the change failed, because the service's refusal is an expected
        // outcome that the page handled.
        EXPECT_EQ(status, 0) << c.name << ": a refusal is no failure of the session\n" << dumps.dump(1).substr(0, 3000);
        const json& refused = dumps["refused"];
        ASSERT_TRUE(refused.is_object()) << c.name;
        const json& notice = refused["notice"];
        ASSERT_TRUE(notice.is_object()) << c.name << ": " << refused.dump().substr(0, 300);
        EXPECT_EQ(notice["command"], c.command) << c.name;
        EXPECT_EQ(notice["reason"], c.reason) << c.name;
        EXPECT_EQ(notice["unreachable"], false) << c.name;
        const json& dialogs = refused["dialogs"];
        // The firewall page shows no message for a refused switch, so the notice is the one place
        // in the dump checked here that tells the reason. The address page must show exactly one
        // message, in its own words.
        if (*c.message) {
            ASSERT_EQ(dialogs.size(), 1u) << c.name;
            EXPECT_EQ(dialogs[0]["text"], c.message) << c.name;
        } else {
            EXPECT_TRUE(dialogs.empty()) << c.name << ": " << dialogs.dump();
        }
    }
}

TEST_F(SessionNotice, TheSameChangeSucceedingLaterClearsTheNotice) {
    int status = -1;
    // WINDOWSFIREWALLDISABLE has two answers that are used up in order: the first attempt is
    // refused, the second gets an empty text, which counts as success. The same choice and click
    // are therefore made twice, with a dump after each.
    const json dumps = Session("show 2\ndump shown\nclick 13008\nclick 1\ndump refused\nclick 13008\nclick 1\ndump switched\n",
                               std::string("{") + kFirewallOnWithoutExceptions +
                                   R"js("WINDOWSFIREWALLDISABLE": [{"answer": "ERROR: not authorized", "return": 1}, ""]})js",
                               status);
    EXPECT_EQ(status, 0);
    // No notice before the first attempt shows that the later one comes from the refused change
    // and not from loading the page.
    EXPECT_TRUE(dumps["shown"]["notice"].is_null()) << dumps["shown"]["notice"];
    EXPECT_EQ(dumps["refused"]["notice"]["reason"], "not authorized") << "the state read afterwards keeps it";
    // The successful second attempt has to remove the reason, or the dump would go on reporting a
    // failure that no longer holds.
    EXPECT_TRUE(dumps["switched"]["notice"].is_null()) << dumps["switched"]["notice"];
}

}  // namespace
