// A backend killed at any step of a change, then opened again: the adapter is as it was before or
// as asked, never in between. The kill comes from strace at the n-th step (a netlink request, a
// file renamed into place, a program started) of a change run by netpages-addressing-tool.
#include <algorithm>
#include <filesystem>
#include <functional>

#include "dhcp_network.h"

namespace netpages_test {
namespace {

using namespace std::chrono_literals;

class InterruptedChangeTest : public DhcpNetworkTest {
protected:
    void SetUp() override {
        DhcpNetworkTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        if (RunCommand({"strace", "-V"}).status != 0) GTEST_SKIP() << "needs strace to kill at a step";
        RunChecked({"ip", "route", "add", "default", "via", "198.51.100.1", "dev", kFixedLink, "proto", "static"});
        AddTheRest();
    }

    // What a change does not name: a second address, a route through the gateway.
    static void AddTheRest() {
        RunChecked({"ip", "addr", "add", "198.51.100.11/24", "dev", kFixedLink});
        RunChecked({"ip", "route", "add", "203.0.113.0/24", "via", "198.51.100.1", "dev", kFixedLink});
    }

    Arguments Tool(const Arguments& command) const {
        const auto options = Options();
        Arguments arguments = {NETPAGES_ADDRESSING_TOOL, options.stateDirectory.string(),
                               options.leaseDirectory.string(), options.resolverFile.string()};
        arguments.insert(arguments.end(), command.begin(), command.end());
        return arguments;
    }

    // Runs the change and kills it at its n-th step; false when it ran through first.
    bool KilledAt(int step, const Arguments& change) const {
        const std::string calls = "sendto,sendmsg,rename,clone,clone3,vfork";
        // The leak checker cannot work under ptrace and would fail the run that goes through.
        Arguments traced = {"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-qq", "-o", "/dev/null", "-e", "trace=" + calls,
                            "-e", "inject=" + calls + ":signal=SIGKILL:when=" + std::to_string(step)};
        const Arguments tool = Tool(change);
        traced.insert(traced.end(), tool.begin(), tool.end());
        return RunCommand(traced, 30s).status != 0;
    }

    // Whether the state folder holds the record of an unfinished change (one per adapter).
    bool ChangeRecorded() const {
        for (const auto& entry : std::filesystem::directory_iterator(Options().stateDirectory)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("addressing.change.") && name.ends_with(".json")) return true;
        }
        return false;
    }

    // The link's addresses (with "dynamic" for a lifetime; the first one, which the adapter list
    // shows, first), routes and own DHCP client.
    std::string Summary(const std::string& link) const {
        std::vector<std::string> parts;
        for (const IpAddress& address : Ipv4Of(link))
            parts.push_back(address.local + "/" + std::to_string(address.prefix) + (address.permanent ? "" : " dynamic"));
        if (!parts.empty()) std::sort(parts.begin() + 1, parts.end());
        std::string summary;
        for (const std::string& part : parts) summary += part + ", ";
        summary += "routes: " + RunChecked({"ip", "-4", "route", "show", "dev", link});
        return summary + (OwnClientRunning() ? "client" : "no client");
    }

    // Kills the change at every step in turn; after each, opening again must leave the link as
    // before or as asked, and reset puts it back before the next round.
    void KillAtEveryStep(const Arguments& change, const std::function<void()>& reset) {
        const std::string before = Summary(kFixedLink);
        RunChecked(Tool(change));
        const std::string asked = Summary(kFixedLink);
        ASSERT_NE(asked, before);
        reset();
        ASSERT_EQ(Summary(kFixedLink), before);
        int step = 1;
        for (; KilledAt(step, change); ++step) {
            SCOPED_TRACE("killed at step " + std::to_string(step));
            const bool unfinished = ChangeRecorded();
            const std::string opened = RunChecked(Tool({"open"}));
            const std::string now = Summary(kFixedLink);
            EXPECT_TRUE(now == before || now == asked) << "neither: " << now << "\nbefore: " << before
                                                       << "\nasked: " << asked;
            if (unfinished) {
                EXPECT_EQ(now, before) << "an unfinished change is undone";
                EXPECT_NE(opened.find("was undone"), std::string::npos) << opened;
            }
            EXPECT_FALSE(ChangeRecorded());
            if (now != before) reset();
            ASSERT_EQ(Summary(kFixedLink), before);
        }
        EXPECT_GT(step, 5) << "the change has steps to kill at";
        EXPECT_EQ(Summary(kFixedLink), asked) << "run through at last";
    }
};

TEST_F(InterruptedChangeTest, DhcpEnabledOrNotWhereverItIsKilled) {
    // DHCP takes the second address with the first, and the route with them (no server answers).
    KillAtEveryStep({"dhcp", kFixedLink}, [this] {
        RunChecked(Tool({"fixed", kFixedLink, "198.51.100.10", "255.255.255.0", "198.51.100.1", ""}));
        AddTheRest();
    });
}

TEST_F(InterruptedChangeTest, FixedAddressAppliedOrNotWhereverItIsKilled) {
    KillAtEveryStep({"fixed", kFixedLink, "198.51.100.20", "255.255.255.0", "198.51.100.1", "198.51.100.10"}, [this] {
        RunChecked(Tool({"fixed", kFixedLink, "198.51.100.10", "255.255.255.0", "198.51.100.1", "198.51.100.20"}));
    });
}

}  // namespace
}  // namespace netpages_test
