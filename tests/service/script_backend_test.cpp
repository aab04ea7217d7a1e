#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "service/script_backend.h"
#include "test_records.h"

namespace service {
namespace {

using test::Execute;
using test::PageRecord;

std::string TempFile(const std::string& name, const std::string& content) {
    const std::string path = (std::filesystem::temp_directory_path() / ("netpages_" + name)).string();
    std::ofstream(path, std::ios::trunc) << content;
    return path;
}

TEST(ScriptBackend, GivesEachCommandsAnswersInOrderThenEmpty) {
    ScriptBackend script;
    script.Enqueue("WINDOWSFIREWALLISON", u"1");
    script.Enqueue("WINDOWSFIREWALLISON", u"0", 7);
    script.Enqueue("GETDNSINFO", u"<D/>");
    const CommandRecord isOn = PageRecord(Command::FirewallIsOn);
    EXPECT_EQ(Execute(script, isOn).answer, "1");
    EXPECT_EQ(Execute(script, PageRecord(Command::GetDnsInfo)).answer, "<D/>");
    const test::Reply second = Execute(script, isOn);
    EXPECT_EQ(second.answer, "0");
    EXPECT_EQ(second.returned, 7);
    const test::Reply exhausted = Execute(script, isOn);
    EXPECT_EQ(exhausted.answer, "");
    EXPECT_EQ(exhausted.returned, 0);
    CommandRecord unknown = PageRecord(Command::FirewallIsOn);
    unknown.CommandName = u"NOSUCHCOMMAND";
    EXPECT_EQ(Execute(script, unknown).answer, "");
    ASSERT_EQ(script.Records().size(), 5u);
    EXPECT_EQ(script.Records()[1].CommandName, u"GETDNSINFO");
    EXPECT_EQ(script.Records()[4].CommandName, u"NOSUCHCOMMAND");
}

TEST(ScriptBackend, RepeatingAnswerStaysForEveryLaterCall) {
    ScriptBackend script;
    script.Enqueue("GETPORTLISTMONITOR", u"<P/>", 0, true);
    script.Enqueue("GETPORTLISTMONITOR", u"never given");
    for (int call = 0; call < 3; ++call)
        EXPECT_EQ(Execute(script, PageRecord(Command::GetPortListMonitor, "DW**0", "DW")).answer, "<P/>");
}

TEST(ScriptBackend, FormatsAllTenFieldsOnOneLine) {
    CommandRecord record = PageRecord(Command::RegSetIp, "<REGIP>\n\t<IP>\"1\\2\"</IP>\x01</REGIP>", "SZ");
    record.Spare2 = u"x y";
    record.Number = -3;
    EXPECT_EQ(ScriptBackend::FormatRecord(record),
              R"("13011400" "NetWorkFun" "NET" "REGSETIP" "" "IPCONFIG_REGSETIP" )"
              R"("<REGIP>\n\t<IP>\"1\\2\"</IP>\x01</REGIP>" "SZ" "x y" -3)");
}

TEST(ScriptBackend, LogsEveryRecordWithItsAnswer) {
    const std::string log = TempFile("script.log", "");
    {
        ScriptBackend script;
        script.SetLogFile(log);
        script.Enqueue("GETDHCPINFO", u"<Dhcp>\n</Dhcp>", 2);
        Execute(script, PageRecord(Command::GetDhcpInfo, "SZ**eth0", "SZ"));
        Execute(script, PageRecord(Command::GetDnsInfo));
    }
    std::ifstream file(log);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(),
              "\"13011700\" \"NetWorkFun\" \"NET\" \"GETDHCPINFO\" \"\" \"IPCONFIG_GETDHCPINFO\" \"SZ**eth0\" \"SZ\" \"\" 0\n"
              "  -> 2 \"<Dhcp>\\n</Dhcp>\"\n"
              "\"13011600\" \"NetWorkFun\" \"NET\" \"GETDNSINFO\" \"\" \"IPCONFIG_GETDNSINFO\" \"\" \"\" \"\" 0\n"
              "  -> 0 \"\"\n");
    std::filesystem::remove(log);
}

TEST(ScriptBackend, LoadsAScriptFile) {
    const std::string path = TempFile("script.json", R"({
        "WINDOWSFIREWALLISON": ["1", {"answer": "0", "return": 3}],
        "GETDNSINFO": [{"answer": ["<DNSInfo>", "<PreferedDNS>192.0.2.53</PreferedDNS>", "</DNSInfo>"]}],
        "GETPORTLISTMONITOR": [{"answer": "<P/>", "repeat": true}]
    })");
    ScriptBackend script;
    script.LoadFile(path);
    EXPECT_EQ(Execute(script, PageRecord(Command::FirewallIsOn)).answer, "1");
    EXPECT_EQ(Execute(script, PageRecord(Command::FirewallIsOn)).returned, 3);
    EXPECT_EQ(Execute(script, PageRecord(Command::GetDnsInfo)).answer,
              "<DNSInfo>\n<PreferedDNS>192.0.2.53</PreferedDNS>\n</DNSInfo>");
    EXPECT_EQ(Execute(script, PageRecord(Command::GetPortListMonitor)).answer, "<P/>");
    EXPECT_EQ(Execute(script, PageRecord(Command::GetPortListMonitor)).answer, "<P/>");
    std::filesystem::remove(path);
}

TEST(ScriptBackend, RefusesAFaultyScriptFileWhole) {
    const struct {
        const char* content;
        const char* named;
    } cases[] = {
        {"{ not json", "not JSON"},
        {R"(["1"])", "object of command names"},
        {R"({"GETDNSINFO": ["a"], "GETDNSINF": ["b"]})", "GETDNSINF: unknown command"},
        {R"({"GETDNSINFO": "a"})", "list of answers"},
        {R"({"GETDNSINFO": ["a", {"answer": "b", "return": "1"}]})", "answer 2: \"return\""},
        {R"({"GETDNSINFO": [{"answr": "b"}]})", "unknown field \"answr\""},
        {R"({"GETDNSINFO": [{"answer": "b", "return": 9999999999}]})", "32-bit"},
        {R"({"GETDNSINFO": [{"answer": 5}]})", "\"answer\" must be"},
    };
    for (const auto& test : cases) {
        const std::string path = TempFile("bad.json", test.content);
        ScriptBackend script;
        try {
            script.LoadFile(path);
            ADD_FAILURE() << "accepted " << test.content;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(test.named), std::string::npos) << error.what();
        }
        EXPECT_EQ(Execute(script, PageRecord(Command::GetDnsInfo)).answer, "") << "nothing kept of " << test.content;
        std::filesystem::remove(path);
    }
    const std::string fifo = (std::filesystem::temp_directory_path() / ("netpages_script." + std::to_string(getpid()))).string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // reading it would wait for a writer
    const struct {
        std::string path;
        std::string error;
    } unreadable[] = {
        {"/nonexistent/script.json", "script /nonexistent/script.json: cannot be read: No such file or directory"},
        {fifo, "script " + fifo + ": is not a regular file (a FIFO)"},
    };
    for (const auto& test : unreadable) {
        ScriptBackend script;
        try {
            script.LoadFile(test.path);
            ADD_FAILURE() << "accepted " << test.path;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), test.error);
        }
    }
    std::filesystem::remove(fifo);
}

}  // namespace
}  // namespace service
