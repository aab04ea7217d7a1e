/*
 * Checks a backend that answers commands from prepared answers, queued in code or loaded from a
 * file. Calls go through Execute, which hands over a command record and gives back the answer text
 * and the return value. A loaded file is either a JSON object of answers by command name or the
 * log that a RecordingBackend wrote. Answers are used up in order for each command name, so a
 * replay must repeat a command's calls in the recorded order. A faulty file must leave nothing
 * queued.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "service/recording_backend.h"
#include "service/script_backend.h"
#include "service/sim_backend.h"
#include "test_records.h"

namespace service {
namespace {

using test::Execute;
using test::PageRecord;

// The stream is a temporary, so the file is flushed and closed at the end of that statement,
// before the caller can open the path. The same name gives the same path in every run, and old
// content is replaced.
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
    // Asked between two firewall calls to show that each command name has its own queue: this call
    // takes nothing from the firewall answers.
    EXPECT_EQ(Execute(script, PageRecord(Command::GetDnsInfo)).answer, "<D/>");
    const test::Reply second = Execute(script, isOn);
    EXPECT_EQ(second.answer, "0");
    EXPECT_EQ(second.returned, 7);
    const test::Reply exhausted = Execute(script, isOn);
    EXPECT_EQ(exhausted.answer, "");
    EXPECT_EQ(exhausted.returned, 0);
    // A valid record with just its name changed, so the name alone decides that no answer is
    // found.
    CommandRecord unknown = PageRecord(Command::FirewallIsOn);
    unknown.CommandName = u"NOSUCHCOMMAND";
    EXPECT_EQ(Execute(script, unknown).answer, "");
    // Calls are recorded even when no answer was left: three for the firewall, one for DNS and the
    // unknown one make five, in call order.
    ASSERT_EQ(script.Records().size(), 5u);
    EXPECT_EQ(script.Records()[1].CommandName, u"GETDNSINFO");
    EXPECT_EQ(script.Records()[4].CommandName, u"NOSUCHCOMMAND");
}

TEST(ScriptBackend, RepeatingAnswerStaysForEveryLaterCall) {
    ScriptBackend script;
    script.Enqueue("GETPORTLISTMONITOR", u"<P/>", 0, true);
    // A repeating answer is not taken off the queue, so this one behind it is never reached.
    script.Enqueue("GETPORTLISTMONITOR", u"never given");
    for (int call = 0; call < 3; ++call)
        EXPECT_EQ(Execute(script, PageRecord(Command::GetPortListMonitor, "DW**0", "DW")).answer, "<P/>");
}

TEST(ScriptBackend, FormatsAllTenFieldsOnOneLine) {
    CommandRecord record = PageRecord(Command::RegSetIp, "<REGIP>\n\t<IP>\"1\\2\"</IP>\x01</REGIP>", "SZ");
    record.Spare2 = u"x y";
    record.Number = -3;
    // Line breaks, tabs, quotes, backslashes and control characters are escaped to keep a record
    // on one line, and the number stands unquoted. The expected text is a raw literal, so its \n
    // is a backslash followed by an n.
    EXPECT_EQ(ScriptBackend::FormatRecord(record),
              R"("13011400" "NetWorkFun" "NET" "REGSETIP" "" "IPCONFIG_REGSETIP" )"
              R"("<REGIP>\n\t<IP>\"1\\2\"</IP>\x01</REGIP>" "SZ" "x y" -3)");
}

// A session recorded against the simulated machine, replayed by the script backend from the log:
// the same records get the same answers and return values, errors and odd texts included.
TEST(ScriptBackend, ReplaysARecordedSessionExactly) {
    const std::string log = TempFile("recorded.log", "");
    CommandRecord unknown = PageRecord(Command::FirewallIsOn);
    unknown.CommandName = u"NOSUCHCOMMAND";
    // Holds quotes, a tab, a line break, a control byte and a two-byte UTF-8 character, which must
    // all survive being written to the log and read back.
    CommandRecord odd = PageRecord(Command::FirewallAppAdd, "SZ**/opt/\"a\"\tb\n\x01\xc3\xa9", "SZ");
    odd.Number = -7;
    // The order matters because the machine keeps state between records: the second add of the
    // same path is refused since the first one succeeded. One command name thus has two different
    // answers to replay in turn.
    const std::vector<CommandRecord> session = {
        PageRecord(Command::GetAdapterConfigInfo),
        odd,
        PageRecord(Command::FirewallAppAdd, "SZ**/opt/\"a\"\tb\n\x01\xc3\xa9", "SZ"),  // refused: listed
        PageRecord(Command::FirewallGetException),
        PageRecord(Command::GetDhcpInfo, "SZ**eth9", "SZ"),
        unknown,
    };
    std::vector<test::Reply> recorded;
    {
        // The inner block destroys the recorder before the log is loaded, so the replay reads a
        // finished file.
        RecordingBackend recording(CreateSimBackend(), log);
        for (const CommandRecord& record : session) recorded.push_back(Execute(recording, record));
    }
    ScriptBackend replay;
    replay.LoadFile(log);
    for (size_t i = 0; i < session.size(); ++i) {
        const test::Reply replayed = Execute(replay, session[i]);
        EXPECT_EQ(replayed.answer, recorded[i].answer) << "record " << i;
        EXPECT_EQ(replayed.returned, recorded[i].returned) << "record " << i;
    }
    EXPECT_EQ(recorded[2].returned, 1) << "the session holds a refusal";
    std::ifstream file(log);
    std::string first;
    std::getline(file, first);
    EXPECT_TRUE(first.starts_with(R"({"record":{"CommandNumber":"13011800","FunctionModule":"NetWorkFun","Category":"NET",)"
                                  R"("CommandName":"GETADAPTERCONFIGINFO","Spare1":"","CommandTag":"IPCONFIG_GETADAPTERCONFIGINFO",)"))
        << first;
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
    // An answer given as a list of strings is joined with line breaks between the items and none
    // after the last.
    EXPECT_EQ(Execute(script, PageRecord(Command::GetDnsInfo)).answer,
              "<DNSInfo>\n<PreferedDNS>192.0.2.53</PreferedDNS>\n</DNSInfo>");
    EXPECT_EQ(Execute(script, PageRecord(Command::GetPortListMonitor)).answer, "<P/>");
    EXPECT_EQ(Execute(script, PageRecord(Command::GetPortListMonitor)).answer, "<P/>");
    std::filesystem::remove(path);
}

TEST(ScriptBackend, RefusesAFaultyScriptFileWhole) {
    // The brackets are balanced, so the text has to be refused for its depth and not for its
    // syntax.
    const std::string deep = R"({"GETDNSINFO": [{"answer": )" + std::string(100000, '[') + std::string(100000, ']') + "}]}";
    const struct {
        std::string content;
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
        {R"({"GETDNSINFO": ["a", {"answer": "b", "return": 18446744073709551615}]})", "GETDNSINFO answer 2: \"return\" must be a 32-bit"},
        {R"({"GETDNSINFO": ["a", {"answer": "b", "return": 1e400}]})", "GETDNSINFO answer 2, line 1: not JSON: number overflow"},
        {"{\"GETDNSINFO\": [\"a\"],\n \"GETDNSINFO\": [\"b\"]}", "line 2: \"GETDNSINFO\" is given twice"},
        {R"({"GETDNSINFO": [{"answer": "a", "answer": "b"}]})", "\"answer\" is given twice"},
        {deep, "GETDNSINFO answer 1, line 1: nested deeper than a script can be"},
        {"{\"record\": {\"CommandName\": \"GETDNSINFO\"}, \"answer\": \"a\"}\n\n{\"record\": 5}", "line 3: \"record\" must be"},
        {"{\"record\": {\"CommandName\": \"GETDNSINFO\"}}\n{\"record\": {}, \"answer\": [" + std::string(1000, '[') + "}",
         "line 2: nested deeper"},
    };
    for (const auto& test : cases) {
        const std::string path = TempFile("bad.json", test.content);
        ScriptBackend script;
        try {
            script.LoadFile(path);
            ADD_FAILURE() << "accepted " << test.content.substr(0, 100);
        } catch (const std::runtime_error& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with("script " + path)) << error.what();
            EXPECT_NE(std::string(error.what()).find(test.named), std::string::npos) << error.what();
        }
        // In several cases a good GETDNSINFO answer comes before the fault. The empty answer here
        // shows that it was not queued before the load failed.
        EXPECT_EQ(Execute(script, PageRecord(Command::GetDnsInfo)).answer, "") << "nothing kept of " << test.content.substr(0, 100);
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
