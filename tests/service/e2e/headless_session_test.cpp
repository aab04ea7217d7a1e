// The pages on the simulated machine's default scenario, driven through the headless host as a
// person would use them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Runs one action file with the backend the environment settings choose (on top of the default
// scenario) and gives its dumps.
json RunHeadless(const std::string& actions, const std::string& settings = "") {
    static int runs = 0;  // the tests of this file run in parallel, each in a process of its own
    // The process id keeps parallel tests apart. The counter keeps apart the runs inside one
    // process, since the replay test runs each action file twice.
    const std::string output = (std::filesystem::temp_directory_path() /
                                ("netpages_e2e_" + actions + "." + std::to_string(getpid()) + "." +
                                 std::to_string(++runs) + ".json")).string();
    // On a Chinese desktop: without a setting, the locale chooses the pages' language.
    const std::string command = std::string("env -u NETPAGES_SERVICE -u NETPAGES_SIM_SCENARIO -u NETPAGES_SIM_STATE ") +
                                "-u NETPAGES_SERVICE_LOG LANGUAGE=zh_CN " + settings + " '" + NETPAGES_HEADLESS + "' --actions '" +
                                NETPAGES_E2E_ACTIONS + "/" + actions + "' > '" + output + "'";
    // std::system returns when the shell has ended, so the output is complete before it is read.
    const int status = std::system(command.c_str());
    std::ifstream file(output);
    // With exceptions turned off, output that is not JSON becomes a discarded value. The function
    // then still removes the file and reports the status.
    json dumps = json::parse(file, nullptr, false);
    std::filesystem::remove(output);
    // An ASSERT cannot stand here, because it returns without a value and this function gives one.
    EXPECT_EQ(status, 0) << "the session did not go as scripted: " << dumps.dump(1);
    return dumps;
}

// The dumps of one session on the default scenario, by label.
json RunSession(const std::string& actions) {
    const json dumps = RunHeadless(actions);
    // Two dumps with the same label would leave just the later one. Output that is no array gives
    // an empty object, and each lookup in it then reports the label it misses.
    json byLabel = json::object();
    if (dumps.is_array()) {
        for (const json& dump : dumps) {
            if (dump.is_object()) byLabel[dump.value("label", "")] = dump;
        }
    }
    return byLabel;
}

// Missing parts of a dump fail the test and read as null, so one broken session does not abort the rest.
const json& At(const json& value, const std::string& key) {
    // The null is static because a reference to it leaves the function. Nested calls can go on
    // from it: looking something up in null fails the test again and gives null again.
    static const json none;
    if (value.is_object() && value.contains(key)) return value.at(key);
    ADD_FAILURE() << "no \"" << key << "\" in " << value.dump().substr(0, 200);
    return none;
}

// The same lookup by position. A literal 0 chooses this overload, as converting an integer ranks
// before building a string from a null pointer.
const json& At(const json& value, size_t index) {
    static const json none;
    if (value.is_array() && index < value.size()) return value.at(index);
    ADD_FAILURE() << "no [" << index << "] in " << value.dump().substr(0, 200);
    return none;
}

// Goes from the dump through its pages to the controls of one page and looks for the id. If a step
// on the way is missing, At has already reported it, so the early return adds nothing. An id that
// is not found is reported here.
const json& Control(const json& dump, size_t page, int id) {
    static const json none;
    const json& controls = At(At(At(dump, "pages"), page), "controls");
    if (!controls.is_array()) return none;
    for (const json& control : controls) {
        if (control.value("id", 0) == id) return control;
    }
    ADD_FAILURE() << "no control " << id;
    return none;
}

// The result is an array in every case, so callers can count and loop without a check. A missing
// list has failed the test in At and then counts as one without rows.
const json& Rows(const json& list) {
    static const json none = json::array();
    const json& rows = At(list, "rows");
    return rows.is_array() ? rows : none;
}

// Column 2 holds the local address with its port. The pointer leads into the caller's dumps, which
// have to outlive it. Null means that no row matches, and it is left to the caller to fail on
// that.
const json* RowWithLocal(const json& list, const std::string& local) {
    for (const json& row : Rows(list)) {
        if (At(At(row, "cells"), 2) == local) return &row;
    }
    return nullptr;
}

// Taking a string out of a cell of another type would throw and end the test, so such a cell gives
// a marker text.
std::string Cell(const json& row, size_t column) {
    const json& cell = At(At(row, "cells"), column);
    return cell.is_string() ? cell.get<std::string>() : "(not a text)";
}

// Follows one adapter through three dumps: asking for a lease, holding one, and back on a fixed
// address. Going by the values expected, 13026 shows the address, 13024 the mask, 13031 whether it
// is automatic, and 13000 the DHCP server.
TEST(HeadlessSession, AdapterSwitchedToDhcpAndBackToFixed) {
    const json dumps = RunSession("ipconfig.actions");
    const json& acquiring = At(dumps, "acquiring");
    EXPECT_EQ(At(Control(acquiring, 0, 13029), "selected"), 1);
    EXPECT_EQ(At(Control(acquiring, 0, 13026), "text"), "0.0.0.0");
    EXPECT_EQ(At(Control(acquiring, 0, 13024), "text"), "");
    EXPECT_EQ(At(Control(acquiring, 0, 13031), "checked"), true);
    // One timer with id 2 is enough, whatever other timers the page runs at that moment.
    bool retryArmed = false;
    for (const json& timer : At(At(At(acquiring, "pages"), 0), "timers")) retryArmed = retryArmed || timer.value("id", 0) == 2;
    EXPECT_TRUE(retryArmed);

    const json& leased = At(dumps, "leased");
    EXPECT_EQ(At(Control(leased, 0, 13026), "text"), "198.51.100.150");
    EXPECT_EQ(At(Control(leased, 0, 13000), "text"), "198.51.100.1");

    const json& fixed = At(dumps, "fixed");
    // The selection has to be unchanged, or the values below would belong to another adapter.
    EXPECT_EQ(At(Control(fixed, 0, 13029), "selected"), 1);
    EXPECT_EQ(At(Control(fixed, 0, 13026), "text"), "198.51.100.23");
    EXPECT_EQ(At(Control(fixed, 0, 13024), "text"), "255.255.255.0");
    EXPECT_EQ(At(Control(fixed, 0, 13031), "checked"), false);
    EXPECT_EQ(At(Control(fixed, 0, 13000), "text"), "0.0.0.0") << "no DHCP server for a fixed address";
    for (const json& dialog : At(fixed, "dialogs"))
        EXPECT_EQ(At(dialog, "type"), 0x121) << "only the question to keep each change (Keep, Revert the default): " << dialog.dump(1);
}

// The messages a dump shows beyond the question to keep a change, which every change asks.
size_t MessagesBesideTheQuestion(const json& dump) {
    // A dialog counts unless its buttons are exactly these two in this order; one that lists no
    // buttons counts too. The labels are Chinese because RunHeadless sets LANGUAGE to zh_CN.
    size_t count = 0;
    for (const json& dialog : At(dump, "dialogs")) count += dialog.value("buttons", json::array()) != json({"保留", "恢复"});
    return count;
}

// Without a server the page has to keep showing that it is asking, with a blank mask and no
// message. That blank mask is what the second half builds on.
TEST(HeadlessSession, DhcpWithoutAServerStaysAutomaticAndAFixedAddressGetsAProposedMask) {
    const json dumps = RunSession("ipconfig-no-dhcp-server.actions");
    const json& asking = At(dumps, "asking");
    EXPECT_EQ(At(Control(asking, 0, 13029), "selected"), 2);
    EXPECT_EQ(At(Control(asking, 0, 13031), "checked"), true) << "still asking: automatic";
    EXPECT_EQ(At(Control(asking, 0, 13026), "text"), "0.0.0.0");
    EXPECT_EQ(At(Control(asking, 0, 13024), "text"), "");
    EXPECT_EQ(MessagesBesideTheQuestion(asking), 0u) << At(asking, "dialogs").dump(1);

    const json& fixed = At(dumps, "fixed");
    EXPECT_EQ(At(Control(fixed, 0, 13029), "selected"), 2);
    EXPECT_EQ(At(Control(fixed, 0, 13026), "text"), "10.10.0.5");
    // The mask follows from the first number of the address: 10 belongs to the old class A range,
    // whose mask is 255.0.0.0.
    EXPECT_EQ(At(Control(fixed, 0, 13024), "text"), "255.0.0.0") << "proposed for the blank mask";
    EXPECT_EQ(At(Control(fixed, 0, 13031), "checked"), false);
    EXPECT_EQ(MessagesBesideTheQuestion(fixed), 0u) << At(fixed, "dialogs").dump(1);
}

TEST(HeadlessSession, MissingProgramRefusedAndPortExceptionAddedDisabledAndRemoved) {
    const json dumps = RunSession("firewall.actions");
    const json& refused = At(dumps, "refused");
    // Nine rows are there without the test's own exception. The refused program leaves that count
    // alone, the port makes it ten, and removing the port brings it back to nine.
    EXPECT_EQ(Rows(Control(refused, 2, 13019)).size(), 9u);
    EXPECT_EQ(At(At(At(refused, "dialogs"), 0), "text"), "添加防火墙程序例外项过程出错，添加失败！");
    bool reasonWritten = false;
    // The dialog says only that adding failed. The reason, with the path, goes to the debug
    // output, where any entry may carry it.
    for (const json& entry : At(refused, "debugOutput"))
        reasonWritten = reasonWritten || entry.get<std::string>().find("there is no program \"/opt/no-such/program\"") != std::string::npos;
    EXPECT_TRUE(reasonWritten) << At(refused, "debugOutput").dump(1);

    const json& added = Rows(Control(At(dumps, "added"), 2, 13019));
    // This has to stop the test, because indexing a const json array past its end is undefined.
    ASSERT_EQ(added.size(), 10u);
    EXPECT_EQ(Cell(added[9], 0), "Game server");
    EXPECT_EQ(Cell(added[9], 1), "27015 (UDP)");
    EXPECT_EQ(At(added[9], "checked"), true);

    const json& disabled = Rows(Control(At(dumps, "disabled"), 2, 13019));
    ASSERT_EQ(disabled.size(), 10u);
    EXPECT_EQ(Cell(disabled[9], 1), "27015 (UDP)") << "reloaded from the firewall";
    EXPECT_EQ(At(disabled[9], "checked"), false);

    EXPECT_EQ(Rows(Control(At(dumps, "removed"), 2, 13019)).size(), 9u);
}

TEST(HeadlessSession, RateUpdateAddsARowAndMonitorIsRetargeted) {
    const json dumps = RunSession("monitor.actions");
    const json& rates = At(dumps, "rates");
    EXPECT_EQ(At(Control(rates, 1, 13034), "selected"), 0);
    // A null row must end the test before it is read through, hence the ASSERT after each of these
    // lookups.
    const json* opened = RowWithLocal(Control(rates, 1, 13035), "192.0.2.100:50600");
    ASSERT_NE(opened, nullptr) << "the connection that opened at 6 s";
    EXPECT_EQ(Cell(*opened, 1), "") << "a row added by the rate update has no process";
    EXPECT_NE(Cell(*opened, 5), "");

    const json& retargeted = At(dumps, "retargeted");
    EXPECT_EQ(At(Control(retargeted, 1, 13034), "selected"), 1);
    // Selection 1 stands for the other adapter, so the row to look for now has that adapter's
    // address as its local end.
    const json* wireless = RowWithLocal(Control(retargeted, 1, 13035), "198.51.100.23:52010");
    ASSERT_NE(wireless, nullptr);
    EXPECT_NE(Cell(*wireless, 5), "") << "measured on the wireless adapter now";
}

// Each session recorded on the simulated machine replays through the script backend from its log
// to the very same dumps.
TEST(HeadlessSession, RecordedSessionReplaysToTheSameDumps) {
    // Naming the type turns each literal into a std::string, which the joining with + below needs.
    for (const std::string actions : {"ipconfig.actions", "firewall.actions", "monitor.actions"}) {
        const std::string log = (std::filesystem::temp_directory_path() /
                                 ("netpages_e2e_" + actions + "." + std::to_string(getpid()) + ".log")).string();
        // Process ids are used again over time, so a log left by an earlier run could bear this
        // name.
        std::filesystem::remove(log);
        // The recording has to come first: the log it writes is the script that the second run
        // answers from.
        const json recorded = RunHeadless(actions, "NETPAGES_SERVICE_LOG='" + log + "'");
        const json replayed = RunHeadless(actions, "NETPAGES_SERVICE=script NETPAGES_SERVICE_SCRIPT='" + log + "'");
        // Two empty results would be equal as well, so the comparison says something only once the
        // recording is known to hold dumps.
        ASSERT_TRUE(recorded.is_array() && !recorded.empty()) << actions;
        EXPECT_EQ(replayed, recorded) << actions;
        std::filesystem::remove(log);
    }
}

}  // namespace
