// Two sessions (two windows, a window and a headless host, two bridges) changing the firewall from
// two processes: neither undoes or hides what the other did, and one never waits on the other for
// longer than its bound.
#include <fstream>
#include <sstream>

#include "child_session.h"
#include "files/file_lock.h"
#include "firewall_namespace.h"
#include "service/command_error.h"

namespace netpages_test {
namespace {

using namespace std::chrono_literals;
using service::CommandError;
using service::nftables::Firewall;
using service::nftables::Protocol;

// Reads the file anew on each call; a missing or malformed file makes parse throw, which fails the
// test.
nlohmann::json StateOf(const std::string& file) {
    std::ifstream stream(file);
    return nlohmann::json::parse(stream);
}

TEST_F(FirewallTest, AnotherSessionsChangeIsKeptBySomeLaterChange) {
    Listen(8001);
    // Stays open across the other session's changes, so anything it remembers from this point is
    // out of date by the time of its next call.
    Firewall session(Options());
    session.AddPort({8001, Protocol::Tcp, "web", "*", true});
    ASSERT_FALSE(session.IsOn());

    ASSERT_EQ(RunInChildSession([&] {
                  Firewall other(Options());
                  other.SetEnabled(true);
                  other.AddPort({9001, Protocol::Udp, "feed", "*", true});
              }),
              "");
    EXPECT_TRUE(session.IsOn()) << "a query sees the other session's change";
    EXPECT_NE(session.ExceptionListXml().find("<Name>feed</Name>"), std::string::npos) << session.ExceptionListXml();

    // This session last changed the firewall while it was off. Writing back what it knew then
    // would switch the firewall off again and lose port 9001.
    session.AddPort({8002, Protocol::Tcp, "other web", "*", true});
    EXPECT_EQ(OurPolicy(), "drop") << "still on after a port was added in the first session";
    EXPECT_TRUE(session.IsOn());
    const nlohmann::json state = StateOf(StateFile());
    EXPECT_TRUE(state.at("on").get<bool>());
    // Three ports: 8001 and 8002 from this session, 9001 from the other.
    EXPECT_EQ(state.at("ports").size(), 3u) << state.dump();
    EXPECT_EQ(TcpFrom(kPeer, 8001), Reach::Connected);
    EXPECT_TRUE(UdpArrives(kPeer, 9001)) << "the other session's port stays open";
    ExpectForeignTableUntouched();
}

TEST_F(FirewallTest, ChangeRefusedWhenAnotherSessionHoldsTheLockTooLong) {
    // The lambda is called on the spot to shorten the wait to 300 ms before the session is built.
    Firewall session([&] {
        auto options = Options();
        options.lockWait = 300ms;
        return options;
    }());
    // Held until the test ends, so the change can only run out its wait, and the queries after it
    // also run under the lock.
    const files::FileLock held(StateFile(), files::kLockWait);
    try {
        session.SetEnabled(true);
        ADD_FAILURE() << "the change went through while another session held the lock";
    } catch (const CommandError& error) {
        EXPECT_NE(std::string(error.what()).find("nothing was changed"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("held by another process"), std::string::npos) << error.what();
    }
    // A null table shows that the refused change stopped before it created any rules.
    EXPECT_TRUE(OurTable().is_null());
    EXPECT_FALSE(session.IsOn()) << "a query does not wait for the lock";
}

}  // namespace
}  // namespace netpages_test
