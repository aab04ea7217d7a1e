// Closing the sheet and Enter inside a page, through the headless host on the simulated machine:
// a page holding a change its own buttons have not applied is asked about (apply, discard, go
// back) before the sheet closes, in the pages' language; Enter presses the page's button for the
// focused control and never closes the sheet. What reached the machine is read from the service
// log.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Session {
    int status = -1;
    json end;                           // the last dump
    std::vector<std::string> commands;  // the changes that reached the machine
    std::string err;
};

class SheetClosing : public testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("sheet_closing_test." + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs the actions after the sheet opened on its first page, on a desktop whose locale is
    // Chinese. registry: the host's settings file (empty: none, the module's Chinese texts).
    // scenario: the simulated machine's (empty: the default one).
    Session Run(const std::string& actions, const std::string& settings = "", const std::string& scenario = "") const {
        const std::string registry = settings.empty() ? (m_dir / "no-settings.ini").string() : settings;
        const std::string machine = scenario.empty() ? "" : "NETPAGES_SIM_SCENARIO='" + scenario + "' ";
        std::ofstream(m_dir / "s.actions") << "show 0\n" << actions;
        fs::remove(m_dir / "s.log");
        const std::string command = "env -u NETPAGES_SIM_SCENARIO -u NETPAGES_SIM_STATE LANGUAGE=zh_CN XDG_CONFIG_HOME='" + m_dir.string() +
                                    "' " + machine + "NETPAGES_SERVICE=sim NETPAGES_REGISTRY='" +
                                    registry + "' NETPAGES_SERVICE_LOG='" + (m_dir / "s.log").string() + "' timeout 60 '" +
                                    NETPAGES_HEADLESS "' --actions '" + (m_dir / "s.actions").string() + "' > '" +
                                    (m_dir / "out").string() + "' 2> '" + (m_dir / "err").string() + "'";
        const int status = std::system(command.c_str());
        Session session;
        session.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        const json dumps = json::parse(Slurp(m_dir / "out"), nullptr, false);
        if (dumps.is_array() && !dumps.empty()) session.end = dumps.back();
        std::istringstream log(Slurp(m_dir / "s.log"));
        for (std::string line; std::getline(log, line);) {
            const std::string name = json::parse(line)["record"]["CommandName"];
            // The rollback of a change the person is asked to keep is not a change of its own.
            const bool rollback = name.find("ROLLBACK") != std::string::npos || name == "CONFIRMCHANGE" || name == "REVERTCHANGE";
            if (name.find("GET") == std::string::npos && name != "WINDOWSFIREWALLISON" && name.find("MONITOR") == std::string::npos &&
                !rollback)
                session.commands.push_back(name);
        }
        session.err = Slurp(m_dir / "err");
        return session;
    }

    static std::string Slurp(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    fs::path m_dir;
};

const json* Control(const json& dump, int page, int id) {
    for (const json& control : dump["pages"][page]["controls"])
        if (control["id"] == id) return &control;
    return nullptr;
}

// The wireless adapter in edit mode with a new address typed.
const std::string kNetworkEdited = "choose 13029 1\nclick 1\nipaddress 13026 198.51.100.24\n";
// The firewall (on) chosen off, not yet applied with the General group's OK.
const std::string kFirewallChosenOff = "show 2\nclick 13008\n";
// An exception's box clicked, not yet applied with the exception list's OK.
const std::string kExceptionTicked = "show 2\nrowcheck 13019 2\n";

TEST_F(SheetClosing, AskedOnlyAboutUnappliedChangesAndEachAnswerDoesWhatItSays) {
    const struct {
        const char* what;
        std::string actions;
        bool closed;
        int questions;
        std::vector<std::string> sent;
    } cases[] = {
        {"nothing pending", "show 0\nshow 1\nshow 2\nclose\n", true, 0, {}},
        {"network: apply", kNetworkEdited + "answer yes\nanswer keep\nclose\n", true, 1, {"REGSETIP", "SETNETWORKPARM"}},
        {"network: discard", kNetworkEdited + "answer no\nclose\n", true, 1, {}},
        {"network: go back", kNetworkEdited + "answer cancel\nclose\n", false, 1, {}},
        {"network: the page refuses the apply (no address)",
         "choose 13029 1\nclick 1\nipaddress 13026 ...\nanswer yes\nanswer ok\nclose\n", false, 1, {}},
        {"firewall state: apply", kFirewallChosenOff + "answer yes\nclose\n", true, 1, {"WINDOWSFIREWALLDISABLE"}},
        {"firewall state: discard", kFirewallChosenOff + "answer no\nclose\n", true, 1, {}},
        {"firewall state: go back", kFirewallChosenOff + "answer cancel\nclose\n", false, 1, {}},
        {"exceptions: apply", kExceptionTicked + "answer yes\nclose\n", true, 1, {"WINDOWSFIREWALLAPPENABLE"}},
        {"exceptions: go back", kExceptionTicked + "answer cancel\nclose\n", false, 1, {}},
        {"both firewall groups: one question, both applied", kFirewallChosenOff + "rowcheck 13019 6\nanswer yes\nclose\n", true, 1,
         {"WINDOWSFIREWALLDISABLE", "WINDOWSFIREWALLPORTENABLE"}},
        {"two pages: applied and discarded in page order", kNetworkEdited + kFirewallChosenOff + "answer yes\nanswer keep\nanswer no\nclose\n", true,
         2, {"REGSETIP", "SETNETWORKPARM"}},
        {"two pages: going back at the first asks no more", kNetworkEdited + kFirewallChosenOff + "answer cancel\nclose\n", false, 1,
         {}},
        {"applied by the page's own button first", kNetworkEdited + "answer keep\nclick 1\nclose\n", true, 0, {"REGSETIP", "SETNETWORKPARM"}},
    };
    for (const auto& c : cases) {
        const Session session = Run(c.actions + "dump\n");
        ASSERT_EQ(session.status, 0) << c.what << ": " << session.err << session.end.dump();
        EXPECT_EQ(session.end["closed"], c.closed) << c.what;
        EXPECT_EQ(session.end["pages"].empty(), c.closed) << c.what << ": a closed sheet has destroyed its pages";
        int questions = 0;
        for (const json& dialog : session.end["dialogs"]) questions += dialog["type"] == 0x23;
        EXPECT_EQ(questions, c.questions) << c.what;
        EXPECT_EQ(session.commands, c.sent) << c.what;
    }
}

// The firewall page tells nobody that its switch was refused; the sheet does not close over it.
TEST_F(SheetClosing, AnApplyTheServiceRefusesKeepsTheSheetOpen) {
    std::string scenario = Slurp(NETPAGES_DEFAULT_SCENARIO);
    scenario.insert(scenario.rfind("</scenario>"),
                    "<faults><fault command=\"WINDOWSFIREWALLDISABLE\" kind=\"error\" text=\"policy forbids it\"/></faults>\n");
    std::ofstream(m_dir / "refusing.xml") << scenario;
    const Session session = Run(kFirewallChosenOff + "answer yes\nclose\ndump\n", "", (m_dir / "refusing.xml").string());
    ASSERT_EQ(session.status, 0) << session.err;
    EXPECT_FALSE(session.end["closed"]);
    EXPECT_EQ(session.end["activePage"], 2);
    EXPECT_EQ(session.end["notice"]["reason"], "policy forbids it");
}

TEST_F(SheetClosing, GoingBackKeepsWhatWasTypedAndTheQuestionShowsItsPage) {
    const Session session = Run(kNetworkEdited + "show 2\nanswer cancel\nclose\ndump\n");
    ASSERT_EQ(session.status, 0) << session.err;
    EXPECT_EQ(session.end["activePage"], 0) << "the page asked about is shown";
    EXPECT_EQ((*Control(session.end, 0, 13026))["text"], "198.51.100.24");
    EXPECT_TRUE((*Control(session.end, 0, 2))["enabled"]) << "still in edit mode";
    const json& question = session.end["dialogs"].back();
    EXPECT_TRUE(question["pageOwned"]);
    EXPECT_EQ(question["result"], 2);
}

TEST_F(SheetClosing, TheQuestionSpeaksThePagesLanguage) {
    const struct {
        const char* language;
        std::string registry;
        std::string text;
        std::vector<std::string> buttons;
    } cases[] = {
        {"Chinese", "", "“网络配置”页上的更改尚未应用。关闭之前要应用这些更改吗？", {"应用", "放弃", "返回"}},
        {"English", NETPAGES_EXAMPLES "/registry.ini",
         "The changes on the page “Network configuration” have not been applied yet. Apply them before closing?",
         {"Apply", "Discard", "Go back"}},
    };
    for (const auto& c : cases) {
        const Session session = Run("click 1\nanswer cancel\nclose\ndump\n", c.registry);
        ASSERT_EQ(session.status, 0) << c.language << ": " << session.err;
        const json& question = session.end["dialogs"].back();
        EXPECT_EQ(question["text"], c.text) << c.language;
        EXPECT_EQ(question["buttons"], json(c.buttons)) << c.language;
    }
}

TEST_F(SheetClosing, AQuestionNobodyAnsweredFailsTheSessionAndKeepsTheSheet) {
    const Session session = Run("click 1\nclose\n");
    EXPECT_EQ(session.status, 1);
    EXPECT_FALSE(session.end["closed"]);
    EXPECT_EQ(session.end["failures"].size(), 1u);
}

TEST_F(SheetClosing, EnterPressesThePagesButtonForTheFocusedControl) {
    const struct {
        const char* what;
        std::string actions;
        std::vector<std::string> sent;
        int activePage;
    } cases[] = {
        {"the port fields: Add port", "show 2\ntype 13015 \"Game server\"\ntype 13016 \"27015\"\nenter 13016\n", {"WINDOWSFIREWALLPORTADD"}, 2},
        {"the program path: Add program", "show 2\ntype 13009 \"/usr/bin/ssh\"\nenter 13009\n", {"WINDOWSFIREWALLAPPADD"}, 2},
        {"the exception list: its OK", kExceptionTicked + "enter 13019\n", {"WINDOWSFIREWALLAPPENABLE"}, 2},
        {"the state radios: the General group's OK", kFirewallChosenOff + "enter 13008\n", {"WINDOWSFIREWALLDISABLE"}, 2},
        {"an address in edit mode: OK", kNetworkEdited + "answer keep\nenter 13026\n", {"REGSETIP", "SETNETWORKPARM"}, 0},
    };
    for (const auto& c : cases) {
        const Session session = Run(c.actions + "dump\n");
        ASSERT_EQ(session.status, 0) << c.what << ": " << session.err << session.end.dump();
        EXPECT_FALSE(session.end["closed"]) << c.what;
        EXPECT_EQ(session.end["activePage"], c.activePage) << c.what;
        EXPECT_EQ(session.commands, c.sent) << c.what;
    }

    // With nothing to apply the exception list's OK is disabled: Enter does nothing, and says so.
    const Session idle = Run("show 2\nenter 13019\n");
    EXPECT_EQ(idle.status, 1);
    EXPECT_EQ(idle.end["refused"], json({"line 3: enter refused"}));
    EXPECT_TRUE(idle.commands.empty());
}

}  // namespace
