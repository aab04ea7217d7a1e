// The headless host given action files that are not files, hold bad numbers or bad text: it ends
// with a clear error or a valid dump, never hangs and never aborts.
#include <gtest/gtest.h>

#include <sys/stat.h>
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

// Both streams are kept apart so that a test can demand an exact error text and an empty output at
// the same time.
struct HostRun {
    int status = -1;  // exit status; 124 when it had to be stopped
    std::string out;
    std::string err;
};

std::string Slurp(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class HeadlessHost : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps the folders of test programs running at the same time apart.
        m_dir = fs::temp_directory_path() / ("headless_host_test." + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The temporary stream closes at the end of its statement, so the contents are on disk before
    // the path is handed to the host. Writing the same name again replaces the file, which the
    // loops over cases rely on.
    std::string Write(const std::string& name, const std::string& contents) {
        std::ofstream(m_dir / name, std::ios::binary) << contents;
        return (m_dir / name).string();
    }

    // Runs the host on the simulated machine's default scenario, stopped after 60 s at most.
    HostRun Host(const std::string& actions) const {
        // The settings path does not exist and the variables that would choose a backend, scenario
        // or state are unset, so the developer's environment cannot change the result. The shell
        // empties both output files at each run, so nothing of an earlier run is read back.
        const std::string command = "env -u NETPAGES_SERVICE -u NETPAGES_SIM_SCENARIO -u NETPAGES_SIM_STATE "
                                    "NETPAGES_REGISTRY=/nonexistent timeout 60 '" NETPAGES_HEADLESS "' --actions '" +
                                    actions + "' > '" + (m_dir / "out").string() + "' 2> '" +
                                    (m_dir / "err").string() + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(m_dir / "out"), Slurp(m_dir / "err")};
    }

    fs::path m_dir;
};

// The module chooses its language as it is loaded, before its own initialisers may have run: the
// locale's choice must hold then too, in a process that loads it as the hosts do.
TEST_F(HeadlessHost, WithoutASettingTheLocaleChoosesThePagesLanguage) {
    const std::string actions = Write("look.actions", "show 0\ndump\n");
    for (const auto& [locale, title] : {std::pair<std::string, std::string>{"C.UTF-8", "Network configuration"},
                                        {"en_GB.UTF-8", "Network configuration"},
                                        {"zh_CN.UTF-8", "网络配置"}}) {
        // LANGUAGE, LC_ALL and LC_MESSAGES take precedence over LANG for messages and would hide
        // the locale under test. The file none.ini is never written, so no Language setting
        // decides instead.
        const std::string command = "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=" + locale + " XDG_CONFIG_HOME='" +
                                    m_dir.string() + "' NETPAGES_REGISTRY='" + (m_dir / "none.ini").string() +
                                    "' timeout 60 '" NETPAGES_HEADLESS "' --simulate --actions '" + actions + "' > '" +
                                    (m_dir / "out").string() + "' 2>/dev/null";
        // The raw wait status is 0 only for a normal exit with code 0, so it needs no unpacking
        // here.
        ASSERT_EQ(std::system(command.c_str()), 0) << locale;
        const nlohmann::json dumps = nlohmann::json::parse(Slurp(m_dir / "out"), nullptr, false);
        ASSERT_TRUE(dumps.is_array() && !dumps.empty()) << locale;
        EXPECT_EQ(dumps.back()["pages"][0]["title"], title) << locale;
    }
}

TEST_F(HeadlessHost, AnActionFileThatIsNoRegularFileIsRefusedAtOnce) {
    // Opening a FIFO for reading normally blocks until someone writes to it, and nobody does here.
    // A host that opened it before looking at its type would be stopped by timeout with 124
    // instead of ending with 2. Likewise /dev/zero would never reach an end of file.
    const std::string fifo = (m_dir / "actions.fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {fifo, fifo + ": is not a regular file (a FIFO)"},
        {"/dev/zero", "/dev/zero: is not a regular file (a device)"},
        {m_dir.string(), m_dir.string() + ": is not a regular file (a folder)"},
    };
    for (const auto& c : cases) {
        const HostRun run = Host(c.path);
        EXPECT_EQ(run.status, 2) << c.path;
        EXPECT_EQ(run.err, "netpages-headless: " + c.error + "\n");
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(HeadlessHost, ABadArgumentFailsTheSessionWithItsLineNamed) {
    // The upper bound is the largest 32-bit signed integer. Cut down to 32 bits, 4294967296 would
    // become 0 and 4294967298 would become 2, a page that exists, so these cases catch a number
    // that wraps instead of being refused.
    const std::string number = "a number from 0 to 2147483647";
    const struct {
        // The cases also cover what a lenient parser lets through: digits followed by a letter
        // (13029x), a leading plus sign, and addresses with three or five parts.
        const char* line;
        std::string error;
    } cases[] = {
        {"advance 99999999999999999999", "advance: \"99999999999999999999\" is not " + number},
        {"advance 4294967296", "advance: \"4294967296\" is not " + number},
        {"advance -5", "advance: \"-5\" is not " + number},
        {"show 4294967298", "show: \"4294967298\" is not " + number},
        {"click abc", "click: \"abc\" is not " + number},
        {"click 13029x", "click: \"13029x\" is not " + number},
        {"choose 13029 +1", "choose: \"+1\" is not " + number},
        {"ipfield 13026 0 x", "ipfield: \"x\" is not " + number + " or blank"},
        {"ipaddress 13026 1.2.3", "ipaddress: \"1.2.3\" is not four parts a.b.c.d, each empty or " + number},
        {"ipaddress 13026 1.2.3.4.5", "ipaddress: \"1.2.3.4.5\" is not four parts a.b.c.d, each empty or " + number},
        {"ipaddress 13026 1.2.3.x", "ipaddress: \"1.2.3.x\" is not four parts a.b.c.d, each empty or " + number},
        {"rowclick 13035 0 ctrl", "rowclick: \"ctrl\" is not add"},
        {"answer maybe", "answer: \"maybe\" is not ok, cancel, yes, no or " + number},
        {"answer ok shut 5", "answer: \"shut\" is not open"},
        {"answer ok open", "answer: \"open\" needs its milliseconds"},
        {"file okay", "file: \"okay\" is not ok or cancel"},
        {"export out.xml xml", "export: \"xml\" is not csv or json"},
    };
    for (const auto& c : cases) {
        const std::string actions = Write("bad.actions", std::string("show 0\n") + c.line + "\ndump\n");
        const HostRun run = Host(actions);
        // Status 2 stands for input the host will not run, as opposed to 1 for a session that ran
        // and had an action refused.
        EXPECT_EQ(run.status, 2) << c.line;
        EXPECT_EQ(run.err, "netpages-headless: " + actions + ": line 2: " + c.error + "\n");
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(HeadlessHost, EveryTextOfTheDumpIsUtf8) {
    // Neither 0xFF nor 0xFE can occur in UTF-8, so each becomes one replacement character, two in
    // all. The second label is valid and must come through unchanged.
    const HostRun run = Host(Write("label.actions", "show 0\ndump \xff\xfe\ndump \"caf\u00e9\"\n"));
    EXPECT_EQ(run.status, 0) << run.err;
    const nlohmann::json dumps = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(dumps.is_array()) << run.out.substr(0, 200) << run.err;
    // The actions ask for two dumps; the third is the one the host adds at the end of the session.
    // Tests without a dump line read that one.
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0]["label"], "\uFFFD\uFFFD");
    EXPECT_EQ(dumps[1]["label"], "caf\u00e9");
}

// The export writes the list as the dump shows it: the model's columns and rows in the page's order.
TEST_F(HeadlessHost, ExportWritesTheListAsTheDumpShowsItOrRefusesWithTheReason) {
    const std::string csv = (m_dir / "list.csv").string(), json = (m_dir / "list.json").string();
    const HostRun run = Host(Write("export.actions", "show 1\nadvance 9000\nexport \"" + csv + "\" csv\nexport \"" + json +
                                                         "\" json\ndump\n"));
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json dumps = nlohmann::json::parse(run.out);
    nlohmann::json list;
    // If the page had no list, list would stay null, its rows would count 0 and the next check
    // would end the test.
    for (const auto& control : dumps[0]["pages"][1]["controls"])
        if (control["kind"] == "listview") list = control;
    // Without rows the comparisons below would hold for two empty lists and prove nothing.
    ASSERT_GT(list["rows"].size(), 5u);
    const nlohmann::json exported = nlohmann::json::parse(Slurp(json));
    EXPECT_EQ(exported["grouped"], false);
    ASSERT_EQ(exported["columns"].size(), list["columns"].size());
    // The export holds plain titles where the dump holds an object for each column.
    EXPECT_EQ(exported["columns"][1], list["columns"][1]["title"]);
    ASSERT_EQ(exported["rows"].size(), list["rows"].size());
    for (size_t i = 0; i < list["rows"].size(); ++i) EXPECT_EQ(exported["rows"][i]["cells"], list["rows"][i]["cells"]) << i;
    std::istringstream lines(Slurp(csv));
    std::string line;
    size_t count = 0;
    while (std::getline(lines, line)) ++count;
    // One line for the titles and one for each row. The count holds as long as no cell contains a
    // line break.
    EXPECT_EQ(count, list["rows"].size() + 1);
    const std::string first = list["columns"][0]["title"].get<std::string>() + ",";
    // The comparison starts at the first byte, so a byte order mark or a quoted title would fail
    // it.
    EXPECT_EQ(Slurp(csv).substr(0, first.size()), first);

    const std::string missing = (m_dir / "no-folder" / "list.csv").string();
    const HostRun failed = Host(Write("fail.actions", "show 1\nexport \"" + missing + "\" csv\nshow 0\nexport \"" + csv + "\" csv\n"));
    EXPECT_EQ(failed.status, 1);
    const nlohmann::json end = nlohmann::json::parse(failed.out).back();
    EXPECT_EQ(end["refused"], nlohmann::json::array({"line 2: export refused: " + missing + ": No such file or directory",
                                                     "line 4: export refused: the page shows no list"}))
        << end["refused"];
}

// An adapter still waiting for its DHCP lease: what is not known yet is blank (its mask, its
// gateway, its lease times: the service's texts), while the texts the page itself writes for it
// stay as the page defines them (its address "0.0.0.0", the DHCP placeholders).
TEST_F(HeadlessHost, WhatIsNotKnownYetIsBlankInTheDump) {
    // The delayed offer keeps the adapter waiting for the whole session, since the actions never
    // advance the clock.
    const std::string scenario = Write("waiting.xml", R"(<scenario><adapters>
  <adapter index="2" name="eth0" desc="Wired" mac="52:54:00:3a:10:02" speed="1000000000">
    <dhcp server="192.0.2.1" pool="192.0.2.100-192.0.2.150" mask="255.255.255.0" gateway="192.0.2.1" offerDelay="600000"/>
  </adapter>
</adapters></scenario>
)");
    const std::string actions = Write("show.actions", "show 0\n");
    // Host() unsets the scenario variable, so this run needs its own command line.
    const std::string command = "env -u NETPAGES_SERVICE -u NETPAGES_SIM_STATE NETPAGES_SIM_SCENARIO='" + scenario +
                                "' NETPAGES_REGISTRY=/nonexistent timeout 60 '" NETPAGES_HEADLESS "' --simulate --actions '" +
                                actions + "' > '" + (m_dir / "out").string() + "' 2> '" + (m_dir / "err").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << Slurp(m_dir / "err");
    const nlohmann::json dumps = nlohmann::json::parse(Slurp(m_dir / "out"), nullptr, false);
    ASSERT_TRUE(dumps.is_array() && !dumps.empty()) << Slurp(m_dir / "out");
    // The control is returned by value, so it does not depend on the loop. An ASSERT cannot be
    // used in a function that returns a value, so a missing id is recorded as a failure and gives
    // null, which then fails the caller's comparison too.
    const auto control = [&](int id) {
        for (const auto& c : dumps.back()["pages"][0]["controls"])
            if (c["id"] == id) return c;
        ADD_FAILURE() << "no control " << id;
        return nlohmann::json();
    };
    EXPECT_EQ(control(13026)["text"], "0.0.0.0");  // the address the page tells a waiting adapter by
    // A control without a known value is told by its own blank flag, so these checks do not rest
    // on the text.
    EXPECT_EQ(control(13024)["blank"], true) << control(13024);  // the mask
    EXPECT_EQ(control(13025)["blank"], true) << control(13025);  // the gateway
    EXPECT_EQ(control(13000)["text"], "0.0.0.0");  // the page's placeholders
    EXPECT_EQ(control(13001)["text"], "0-0-0 0:0:0");
}

}  // namespace
