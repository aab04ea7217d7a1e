// A change the person is asked to keep, on NetworkManager: a checkpoint of the device armed before
// it, destroyed when kept, rolled back when not, and rolled back by NetworkManager itself when we
// die unconfirmed. Prints what a confirmed change costs beyond the change and the person's answer
// (docs/performance.md).
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "desktop_client.h"
#include "desktop_network.h"
#include "service/backend.h"
#include "service/change_confirmation.h"
#include "service/command_failure.h"
#include "service/linux_backend.h"
#include "service/rollback_params.h"

namespace netpages_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kNewAddress = "198.51.100.40";

// NetworkManager's checkpoints as busctl reads them ("ao 0" when there is none).
std::string Checkpoints() {
    std::string text = RunCommand({"busctl", "--system", "get-property", "org.freedesktop.NetworkManager",
                                   "/org/freedesktop/NetworkManager", "org.freedesktop.NetworkManager", "Checkpoints"})
                           .output;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The fixed address of the DHCP link changed through the service, as the page sends it.
std::pair<int, std::string> ChangeAddress(const std::string& address = kNewAddress) {
    const auto send = [](Command command, const std::string& parameters) {
        CommandRecord record = service::test::PageRecord(command, parameters, "SZ");
        CString answer;
        const int returned = ExecCMD(&record, &answer);
        return std::make_pair(returned, ToUtf8(answer));
    };
    // The page names the address it showed, which the new one takes the place of.
    const std::string shown = Ipv4Summary(kDhcpLink);
    const std::string previous = shown.substr(0, shown.find('/'));
    send(Command::RegSetIp, AdapterDocument("REGIP", kDhcpLink, address, "255.255.255.0", "", ""));
    return send(Command::SetNetworkParm,
                AdapterDocument("AdapterInfo", kDhcpLink, previous, previous.empty() ? "" : "255.255.255.0", "", ""));
}

struct Timing {
    Clock::time_point asked;
    Clock::time_point answered;
    std::map<std::string, Clock::duration> spent;  // by command name, in the backend
};

// The linux backend, timing each command it answers.
class TimedBackend : public service::Backend {
public:
    explicit TimedBackend(Timing& timing) : m_backend(service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment())), m_timing(timing) {}
    bool Open() override { return m_backend->Open(); }
    void Close() override { m_backend->Close(); }
    int Execute(const CommandRecord& record, CString& answer) override {
        const auto started = Clock::now();
        const int returned = m_backend->Execute(record, answer);
        m_timing.spent[ToUtf8(record.CommandName)] += Clock::now() - started;
        return returned;
    }

private:
    std::unique_ptr<service::Backend> m_backend;
    Timing& m_timing;
};

class NetworkManagerRollback : public testing::Test {
protected:
    void TearDown() override {
        service::InstallChangeConfirmation({});
        service::InstallBackend(nullptr);
    }

    // The question answers keep or not at once, noting when it was asked and answered.
    void Answer(bool keep, int seconds = 20) {
        service::ChangeConfirmation confirmation;
        confirmation.secondsFor = [seconds](service::ChangeKind) { return seconds; };
        confirmation.keep = [this, keep](const service::ChangeQuestion&) {
            timing.asked = Clock::now();
            checkpointsWhileAsking = Checkpoints();
            timing.answered = Clock::now();
            return keep;
        };
        service::InstallChangeConfirmation(std::move(confirmation));
        service::InstallBackend(std::make_unique<TimedBackend>(timing));
    }

    Timing timing;
    std::string checkpointsWhileAsking;
};

TEST_F(NetworkManagerRollback, KeptStaysWithNoCheckpointLeft) {
    NETPAGES_REQUIRE_DESKTOP(network);
    Answer(true);
    const auto [returned, answer] = ChangeAddress();
    const auto done = Clock::now();
    ASSERT_EQ(returned, 0) << answer;
    EXPECT_TRUE(checkpointsWhileAsking.starts_with("ao 1 ")) << checkpointsWhileAsking << ": armed during the question";
    EXPECT_EQ(Checkpoints(), "ao 0");
    EXPECT_EQ(Ipv4Summary(kDhcpLink), std::string(kNewAddress) + "/24 forever");
    const auto ms = [](Clock::duration time) { return std::chrono::duration<double, std::milli>(time).count(); };
    const double extra = ms(timing.spent["ARMROLLBACK"]) + ms(timing.spent["EXTENDROLLBACK"]) + ms(done - timing.answered);
    std::printf("confirmed change on NetworkManager: %.1f ms in all beyond the change and the answer: arming %.1f ms, "
                "renewing %.1f ms, keeping (after the answer) %.1f ms; the change itself %.1f ms\n",
                extra, ms(timing.spent["ARMROLLBACK"]), ms(timing.spent["EXTENDROLLBACK"]), ms(done - timing.answered),
                ms(timing.spent["SETNETWORKPARM"]));
}

TEST_F(NetworkManagerRollback, NotKeptTheOldAddressIsBackWhenTheCommandReturns) {
    NETPAGES_REQUIRE_DESKTOP(network);
    const std::string before = Ipv4Summary(kDhcpLink);
    Answer(false);
    const auto [returned, answer] = ChangeAddress();
    EXPECT_EQ(returned, 1);
    EXPECT_EQ(answer, "ERROR: reverted: not confirmed");
    EXPECT_EQ(service::StandingFailure().reason, "reverted: not confirmed");
    EXPECT_TRUE(WaitFor([&] { return Ipv4Summary(kDhcpLink) == before; }, 2s)) << Ipv4Summary(kDhcpLink);
    EXPECT_EQ(Checkpoints(), "ao 0");
}

// The process that asked dies with the question open: NetworkManager rolls back at the deadline.
TEST_F(NetworkManagerRollback, UnconfirmedByAProcessThatDiedNetworkManagerRollsBackAtTheDeadline) {
    NETPAGES_REQUIRE_DESKTOP(network);
    const std::string before = Ipv4Summary(kDhcpLink);
    constexpr int kDeadlineSeconds = 3;
    const CommandResult result = RunCommand(
        {NETPAGES_DESKTOP_COMMAND, "ARMROLLBACK", service::ArmParamText({Command::SetNetworkParm, kDhcpLink, 20}), "REGSETIP",
         AdapterDocument("REGIP", kDhcpLink, kNewAddress, "255.255.255.0", "", ""), "SETNETWORKPARM",
         AdapterDocument("AdapterInfo", kDhcpLink, before.substr(0, before.find('/')), "255.255.255.0", "", ""),
         "EXTENDROLLBACK", service::ExtendParamText(kDeadlineSeconds)},
        30s);
    const auto exited = Clock::now();
    ASSERT_EQ(result.output, "0 \n0 \n0 \n0 \n") << result.errors;
    EXPECT_EQ(Ipv4Summary(kDhcpLink), std::string(kNewAddress) + "/24 forever") << "the change stands until the deadline";
    EXPECT_TRUE(WaitFor([&] { return Ipv4Summary(kDhcpLink) == before; }, std::chrono::seconds(kDeadlineSeconds + 2)))
        << Ipv4Summary(kDhcpLink);
    std::printf("rolled back by NetworkManager %.1f s after the process died (deadline %d s)\n",
                std::chrono::duration<double>(Clock::now() - exited).count(), kDeadlineSeconds);
    EXPECT_TRUE(WaitFor([] { return Checkpoints() == "ao 0"; }, 2s)) << Checkpoints();
}

}  // namespace
}  // namespace netpages_test
