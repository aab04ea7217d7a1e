// "Keep these settings?" after a change, through the headless host on the simulated machine: the
// page's command returns when the question is settled, so its own re-read shows the new settings
// when kept and the old ones when reverted (with the reason in the notice); which changes ask is
// the host's setting.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// status stays -1 when the host did not end by exiting, and end stays null when its output is no
// JSON array or an empty one.
struct Session {
    int status = -1;
    json end;
    std::vector<std::string> sent;  // every command that changes or rolls back, in order
};

// A file that cannot be opened gives an empty text, so a run that wrote no log simply leaves the
// list of commands empty.
std::string Slurp(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class ChangeQuestion : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart. Tests in one process
        // reuse the folder, which TearDown removes after each.
        m_dir = fs::temp_directory_path() / ("change_question_test." + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // settings: lines of the host's settings file; the pages speak English.
    Session Run(const std::string& actions, const std::string& settings = "") const {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the host starts. The extra settings land under the same key as Language
        // and have to bring their own line ends.
        std::ofstream(m_dir / "registry.ini") << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Telvix]\nLanguage=English\n"
                                              << settings;
        // The appended dump is what session.end is read from, so it shows the state after the last
        // action. The actions must end with a line break or "dump" would run into them.
        std::ofstream(m_dir / "s.actions") << actions << "dump\n";
        // Tests that loop over cases share the folder. Without this a run that logs nothing would
        // be judged by the log of the case before it.
        fs::remove(m_dir / "s.log");
        // Variables inherited from the developer's shell could pick another scenario, state or
        // machine, so they are unset, and the configuration folder points into the test's own.
        // After 60 s timeout stops the host, which shows up as status 124.
        const std::string command = "env -u NETPAGES_SIM_SCENARIO -u NETPAGES_SIM_STATE -u NETPAGES_REMOTE XDG_CONFIG_HOME='" +
                                    m_dir.string() + "' NETPAGES_SERVICE=sim NETPAGES_REGISTRY='" + (m_dir / "registry.ini").string() +
                                    "' NETPAGES_SERVICE_LOG='" + (m_dir / "s.log").string() + "' timeout 60 '" NETPAGES_HEADLESS
                                    "' --actions '" + (m_dir / "s.actions").string() + "' > '" + (m_dir / "out").string() +
                                    "' 2>/dev/null";
        const int status = std::system(command.c_str());
        Session session;
        session.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // With exceptions turned off, broken output parses to a discarded value that is no array,
        // and the test then fails on its own checks with the case named.
        const json dumps = json::parse(Slurp(m_dir / "out"), nullptr, false);
        if (dumps.is_array() && !dumps.empty()) session.end = dumps.back();
        std::istringstream log(Slurp(m_dir / "s.log"));
        for (std::string line; std::getline(log, line);) {
            const std::string name = json::parse(line)["record"]["CommandName"];
            // ARMROLLBACK matches by its ROLLBACK, CONFIRMCHANGE and REVERTCHANGE by their ending,
            // SETNETWORKPARM by its start. REGSETIP matches none of these, which is why the tests
            // can expect SETNETWORKPARM directly after ARMROLLBACK.
            if (name.starts_with("SET") || name.find("ROLLBACK") != std::string::npos || name.ends_with("CHANGE") ||
                name == "WINDOWSFIREWALLDISABLE")
                session.sent.push_back(name);
        }
        return session;
    }

    fs::path m_dir;
};

// The result points into dump, which must outlive it. An unknown id gives the address of a shared
// null value instead of a null pointer, and reading a key from that const value throws, so the
// test fails without crashing.
const json* Control(const json& dump, int page, int id) {
    for (const json& control : dump["pages"][page]["controls"])
        if (control["id"] == id) return &control;
    static const json none;
    return &none;
}

// The question dialogs of a session (Keep and Revert, the second the default).
std::vector<json> Questions(const json& dump) {
    std::vector<json> questions;
    for (const json& dialog : dump["dialogs"])
        if (dialog["type"] == 0x121) questions.push_back(dialog);
    return questions;
}

// The wireless adapter's fixed address 198.51.100.23 changed to .24, then the given answers.
std::string NewAddress(const std::string& answers) {
    // The first click on 1 enters edit mode, the last one applies. The answers stand before the
    // applying click because that click returns only once the question is settled, so a later line
    // would come too late.
    return "show 0\nchoose 13029 1\nclick 1\nipaddress 13026 198.51.100.24\n" + answers + "click 1\n";
}

TEST_F(ChangeQuestion, KeptRevertedOrRunOutThePageShowsWhatTheMachineHas) {
    const struct {
        const char* what;
        std::string answers;
        std::string settings;
        std::string address;  // what the page shows after its re-read
        // Counted in milliseconds of the session's clock. "open 5000" settles at 5000, while "open
        // 30000" outlasts the countdown and settles when that ends: at 20000 by default, at 5000
        // with ConfirmSeconds=5.
        int time;             // when the question was settled
        // The seconds left are part of the text: 20 - 5 = 15 for an answer after 5 s. A countdown
        // that runs out leaves 1 s as the last text, since the question closes instead of showing
        // 0.
        std::string text;     // the question's text when it closed
        const char* notice;   // the reason that stands; null: none
        const char* last;     // what settled the rollback
    } cases[] = {
        {"kept at once", "answer keep\n", "", "198.51.100.24", 0,
         "Keep these settings? Unless you keep them, the previous settings come back in 20 s.", nullptr, "CONFIRMCHANGE"},
        {"kept after 5 s", "answer keep open 5000\n", "", "198.51.100.24", 5000,
         "Keep these settings? Unless you keep them, the previous settings come back in 15 s.", nullptr, "CONFIRMCHANGE"},
        {"reverted", "answer revert\nanswer ok\n", "", "198.51.100.23", 0,
         "Keep these settings? Unless you keep them, the previous settings come back in 20 s.", "reverted: not confirmed",
         "REVERTCHANGE"},
        {"the countdown runs out", "answer keep open 30000\nanswer ok\n", "", "198.51.100.23", 20000,
         "Keep these settings? Unless you keep them, the previous settings come back in 1 s.", "reverted: not confirmed",
         "REVERTCHANGE"},
        {"a shorter countdown", "answer keep open 30000\nanswer ok\n", "ConfirmSeconds=5\n", "198.51.100.23", 5000,
         "Keep these settings? Unless you keep them, the previous settings come back in 1 s.", "reverted: not confirmed",
         "REVERTCHANGE"},
    };
    for (const auto& c : cases) {
        const Session session = Run(NewAddress(c.answers), c.settings);
        ASSERT_EQ(session.status, 0) << c.what << ": " << session.end.dump().substr(0, 3000);
        EXPECT_EQ((*Control(session.end, 0, 13026))["text"], c.address) << c.what;
        EXPECT_EQ(session.end["time"], c.time) << c.what;
        const std::vector<json> questions = Questions(session.end);
        ASSERT_EQ(questions.size(), 1u) << c.what;
        EXPECT_EQ(questions[0]["text"], c.text) << c.what;
        EXPECT_EQ(questions[0]["buttons"], json({"Keep", "Revert"})) << c.what;
        if (c.notice) EXPECT_EQ(session.end["notice"]["reason"], c.notice) << c.what;
        else EXPECT_TRUE(session.end["notice"].is_null()) << c.what;
        // Arming, changing and settling make at least three commands. Stopping here also keeps the
        // index reads below within the list.
        ASSERT_GE(session.sent.size(), 3u) << c.what;
        EXPECT_EQ(session.sent[0], "ARMROLLBACK") << c.what << ": armed before the change";
        EXPECT_EQ(session.sent[1], "SETNETWORKPARM") << c.what;
        // The last command is compared rather than the third, so further matching commands between
        // the change and its settling do not matter.
        EXPECT_EQ(session.sent.back(), c.last) << c.what;
    }
}

TEST_F(ChangeQuestion, AQuestionNobodyAnsweredRevertsAndFailsTheSession) {
    const Session session = Run(NewAddress(""));
    EXPECT_EQ(session.status, 1);
    // at(0) throws when no question was asked, which fails the test, where [0] on an empty vector
    // would be undefined.
    EXPECT_EQ(Questions(session.end).at(0)["result"], 2) << "closed the safe way";
    EXPECT_EQ((*Control(session.end, 0, 13026))["text"], "198.51.100.23");
    EXPECT_EQ(session.end["notice"]["reason"], "reverted: not confirmed");
}

TEST_F(ChangeQuestion, TheSettingChoosesWhichChangesAsk) {
    // Enter on the radio 13008 applies the choice, so here too the answers have to be queued
    // before it.
    const auto firewallOff = [](const std::string& answers) { return "show 2\nclick 13008\n" + answers + "enter 13008\n"; };
    const struct {
        const char* settings;
        std::string actions;
        // An unknown value such as "sometimes" still asks about an address, as an empty setting
        // does. Cases that expect no question queue no answer, so an unexpected question would
        // also turn the exit status to 1.
        bool asked;
    } cases[] = {
        {"", NewAddress("answer keep\n"), true},
        {"", firewallOff(""), false},
        {"ConfirmChanges=network\n", firewallOff(""), false},
        {"ConfirmChanges=all\n", firewallOff("answer keep\n"), true},
        {"ConfirmChanges=all\n", NewAddress("answer keep\n"), true},
        {"ConfirmChanges=never\n", NewAddress(""), false},
        {"ConfirmChanges=sometimes\n", NewAddress("answer keep\n"), true},
    };
    for (const auto& c : cases) {
        const Session session = Run(c.actions, c.settings);
        EXPECT_EQ(session.status, 0) << c.settings << c.actions << session.end.dump().substr(0, 2000);
        EXPECT_EQ(Questions(session.end).size(), c.asked ? 1u : 0u) << c.settings << c.actions;
        // The rollback goes with the question: a change that is not asked about must not arm one,
        // or nobody would be there to confirm it.
        const bool armed = std::find(session.sent.begin(), session.sent.end(), "ARMROLLBACK") != session.sent.end();
        EXPECT_EQ(armed, c.asked) << c.settings << c.actions;
    }
}

}  // namespace
