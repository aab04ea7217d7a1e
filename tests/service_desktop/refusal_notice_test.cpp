// The pages as a user whom polkit denies the firewall's changes, through the headless host: the
// firewall page announces no refusal of its own, so the dump's notice is where the reason shows.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop_network.h"

namespace netpages_test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

TEST(RefusalNotice, PolkitsDenialOfTheFirewallSwitchIsTheNotice) {
    NETPAGES_REQUIRE_DESKTOP(network);
    const std::string actions = std::filesystem::temp_directory_path() / ("refusal-notice-" + std::to_string(getpid()) + ".actions");
    // The user reads the firewall on (as every user may) and turns it off; polkit denies the switch.
    std::ofstream(actions) << "show 2\ndump on\nclick 13008\nclick 1\ndump off\n";
    std::filesystem::permissions(actions, std::filesystem::perms::others_read, std::filesystem::perm_options::add);
    const CommandResult run = RunCommand(
        DesktopSandbox::AsUser(kDeniedUser, {"env", "NETPAGES_SERVICE=linux", "NETPAGES_REGISTRY=/nonexistent", NETPAGES_HEADLESS,
                                             "--actions", actions}),
        60s);
    std::filesystem::remove(actions);
    const json dumps = json::parse(run.output, nullptr, false);
    ASSERT_TRUE(dumps.is_array()) << run.errors;
    ASSERT_EQ(dumps.size(), 3u) << dumps.dump().substr(0, 500);
    // Reading the exceptions needs firewalld's configuration right, which polkit denies too.
    EXPECT_EQ(dumps[0]["notice"]["command"], "WINDOWSFIREWALLGETEXCEPTION") << dumps[0]["notice"];
    const json& off = dumps[1];
    ASSERT_EQ(off["label"], "off");
    const json& notice = off["notice"];
    ASSERT_TRUE(notice.is_object()) << off.dump().substr(0, 500);
    EXPECT_EQ(notice["command"], "WINDOWSFIREWALLDISABLE");
    EXPECT_TRUE(notice["reason"].get<std::string>().starts_with("not authorized: ")) << notice;
    EXPECT_NE(notice["reason"].get<std::string>().find("(firewalld asked polkit)"), std::string::npos) << notice;
    EXPECT_EQ(notice["unreachable"], false);
    EXPECT_TRUE(off["dialogs"].empty()) << "the page announces none";
    EXPECT_EQ(run.status, 0) << "a refusal is no failure of the session: " << run.errors;
}

}  // namespace
}  // namespace netpages_test
