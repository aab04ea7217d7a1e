// The bridge backend over a local pipe: answers and return values as the far side gives them,
// and every way the far side can fail ends in an error text within the time limit, after which
// the next command connects afresh.
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include "bridge_fixture.h"
#include "large_listing.h"
#include "peak_memory.h"
#include "service/bridge_backend.h"
#include "service/bridge_protocol.h"
#include "service/rollback_params.h"
#include "service/sim_backend.h"

namespace service {
namespace {

using namespace bridge_test;
using bridge::kMaxAnswerUnits;
using test::Execute;
using test::PageRecord;

// Drives the client end of the bridge against child processes such as the real bridge program on
// the simulated machine and a fake that breaks the protocol on request. A test fills a
// BridgeOptions, makes a BridgeBackend from it and sends page records through Execute, which
// connects by itself when Open was not called. A failure has to come back as return value 1 with
// an explaining text, not as a hang or an exception. The command sent after it then shows whether
// the backend connects again or is still waiting.
TEST(BridgeBackend, AnswersAndReturnsWhatTheFarSideGives) {
    BridgeBackend bridged(SimBridge());
    std::unique_ptr<Backend> direct = CreateSimBackend({});
    ASSERT_TRUE(bridged.Open());
    EXPECT_EQ(bridged.Peer().backend, "sim");
    EXPECT_EQ(bridged.Peer().version, std::string(bridge::ProgramVersion()));
    CommandRecord misnumbered = PageRecord(Command::GetDnsInfo);
    // The name still says GETDNSINFO while the number is changed, so the far side must treat the
    // mismatch as the direct backend does.
    misnumbered.CommandNumber = u"13011700";
    const CommandRecord records[] = {
        PageRecord(Command::GetDnsInfo),
        PageRecord(Command::FirewallGetException),
        PageRecord(Command::FirewallDisable),
        PageRecord(Command::FirewallIsOn),
        PageRecord(Command::InitNetMonitor, "DW**99", "DW"),  // refused with return value 1
        misnumbered,
    };
    // Both backends get the same commands in the same order, so FirewallIsOn is asked after
    // FirewallDisable on either side.
    for (const CommandRecord& record : records) {
        const test::Reply expected = Execute(*direct, record);
        const test::Reply got = Execute(bridged, record);
        EXPECT_EQ(got.returned, expected.returned) << ToUtf8(record.CommandName);
        EXPECT_EQ(got.answer, expected.answer) << ToUtf8(record.CommandName);
    }
    // A close that was asked for must not be recorded as a failure.
    bridged.Close();
    EXPECT_EQ(bridged.LastFailure(), "");
}

// The listing of a busy machine, larger than a frame, as the far side made it; then a short answer
// on the same connection.
TEST(BridgeBackend, CarriesAnAnswerLargerThanAFrameWhole) {
    BridgeOptions options = LocalBridge(kListingBridge, "listing");
    options.timeout = std::chrono::seconds(60);
    BridgeBackend backend(options);
    CString answer;
    ASSERT_EQ(backend.Execute(PageRecord(Command::GetSysPortListMonitor, "DW**1", "DW"), answer), 0) << ToUtf8(answer.Left(200));
    EXPECT_GT(ToUtf8(answer).size(), 20u * 1024 * 1024);
    EXPECT_TRUE(answer.str() == LargeListing(kBusyMachineSockets)) << "an answer of " << answer.GetLength() << " units";
    EXPECT_EQ(Execute(backend, PageRecord(Command::FirewallIsOn)).returned, 0);
    EXPECT_EQ(backend.LastFailure(), "");
}

// A bridge from before answers in parts, which neither names them in its greeting nor knows them.
TEST(BridgeBackend, ABridgeWithoutAnswerPartsIsServedAsBefore) {
    BridgeOptions options;
    options.command = {kFakeBridge, "old"};
    options.peer = "old";
    BridgeBackend backend(options);
    ASSERT_TRUE(backend.Open()) << backend.LastFailure();
    EXPECT_EQ(backend.Peer().version, "fake");
    EXPECT_EQ(Execute(backend, PageRecord(Command::GetDnsInfo)).answer, "<Old/>");
    EXPECT_EQ(Execute(backend, PageRecord(Command::FirewallIsOn)).answer, "<Old/>");
}

// A bridge announcing the longest answer there may be (512 MiB) and sending a few characters of it
// makes this side hold little more than what arrived: the reservation's pages are never touched.
// A sanitizer's shadow of them, an eighth, is the most that shows.
TEST(BridgeBackend, AnAnnouncedLengthCostsNoMemoryUntilItArrives) {
    std::string answer;
    const std::optional<size_t> grown = peak_memory::PeakGrowthBytes([&] {
        BridgeOptions options;
        options.command = {kFakeBridge, "short"};
        options.peer = "fake";
        BridgeBackend backend(options);
        answer = Execute(backend, PageRecord(Command::GetDnsInfo)).answer;
        if (answer.find("268435456 characters were announced") == std::string::npos) _exit(2);
    });
    ASSERT_TRUE(grown) << "the refusal was not the one looked for, or the memory could not be measured";
    EXPECT_LT(*grown, kMaxAnswerUnits * sizeof(char16_t) / 4);
}

// A bridge that greets with the rollback capability answers the rollback commands there; one that
// does not (an older bridge) is answered here that no rollback is armed, and is never sent one.
TEST(BridgeBackend, ARollbackIsArmedOnlyWhereTheBridgeSaysItAnswersOne) {
    const CommandRecord arm = RollbackRecord(Command::ArmRollback, ArmParamText({Command::FirewallDisable, "", 25}));
    BridgeBackend current(SimBridge());
    ASSERT_TRUE(current.Open());
    EXPECT_TRUE(current.Peer().rollback);
    EXPECT_EQ(Execute(current, arm).answer, "");
    EXPECT_EQ(Execute(current, PageRecord(Command::FirewallDisable)).returned, 0);
    EXPECT_EQ(Execute(current, RollbackRecord(Command::RevertChange)).returned, 0);
    EXPECT_EQ(Execute(current, PageRecord(Command::FirewallIsOn)).answer, "1") << "taken back on the far side";

    BridgeOptions options;
    options.command = {kFakeBridge, "silent"};
    options.peer = "old-machine";
    options.timeout = std::chrono::milliseconds(1500);
    BridgeBackend older(options);
    const test::Reply reply = Execute(older, arm);
    EXPECT_FALSE(older.Peer().rollback);
    EXPECT_EQ(reply.returned, 0);
    EXPECT_EQ(ReadNotArmed(reply.answer), "old-machine runs a bridge that cannot arm a rollback");
    EXPECT_EQ(older.LastFailure(), "") << "nothing was sent that could go unanswered";
}

// The mode is the fake bridge's argument; says is a fragment that the error text must contain.
struct BrokenPeer {
    const char* mode;
    const char* says;
};

TEST(BridgeBackend, RefusesAPeerThatBreaksTheProtocol) {
    const BrokenPeer peers[] = {
        {"garbage", "does not speak the bridge protocol"},
        {"garbage", "starting \"Welcome to the machine!.\""},
        {"refuse", "refused the connection: not today"},
        {"version", "speaks bridge protocol 2; this program speaks 1"},
        {"truncated", "truncated frame"},
        {"oversized", "a frame of 16777217 bytes"},
        {"malformed", "sent a bad frame: field \"id\""},
        {"deep", "sent a bad frame: field \"extra\" holds an array, which no message has"},
        {"out-of-order", "out of order (answer 2 in reply to exec 1)"},
        {"silent", "no answer within 1500 ms"},
        {"missing", "exit status 127): sh: 1: netpages-bridge: not found"},
        {"unoffered", "out of order (part 1 in reply to exec 1)"},
        {"overrun", "sent a bad frame: parts of 12 characters of an answer announced as 10 characters"},
        {"short", "sent a bad frame: an answer of 10 characters where 268435456 characters were announced"},
        {"huge", "sent a bad frame: an answer of 268435457 characters announced (at most 268435456 characters)"},
        {"resized", "sent a bad frame: an answer announced as 100 characters, then as 200 characters"},
    };
    for (const BrokenPeer& peer : peers) {
        BridgeOptions options;
        options.command = {kFakeBridge, peer.mode};
        options.peer = "fake";
        // Only the silent peer waits for the limit; the others get time to start on a busy machine.
        const bool silent = std::string_view(peer.mode) == "silent";
        options.timeout = silent ? std::chrono::milliseconds(1500) : std::chrono::milliseconds(20000);
        BridgeBackend backend(options);
        const auto start = std::chrono::steady_clock::now();
        const test::Reply reply = Execute(backend, PageRecord(Command::GetDnsInfo));
        EXPECT_LT(Since(start), options.timeout + std::chrono::milliseconds(4500)) << peer.mode;
        EXPECT_EQ(reply.returned, kUnreachableReturn) << peer.mode;
        EXPECT_EQ(reply.answer.rfind("ERROR: fake: ", 0), 0u) << reply.answer;
        EXPECT_NE(reply.answer.find(peer.says), std::string::npos) << peer.mode << ": " << reply.answer;
        EXPECT_TRUE(ChildrenNamed(kFakeBridge).empty()) << peer.mode << ": the broken peer was left running";
    }
}

TEST(BridgeBackend, AProgramThatCannotStartIsAnErrorText) {
    BridgeOptions options;
    options.command = {"/nonexistent/netpages-bridge"};
    options.peer = "nowhere";
    BridgeBackend backend(options);
    EXPECT_FALSE(backend.Open());
    const test::Reply reply = Execute(backend, PageRecord(Command::GetDnsInfo));
    EXPECT_EQ(reply.returned, kUnreachableReturn);
    EXPECT_NE(reply.answer.find("nowhere: the bridge could not be started"), std::string::npos) << reply.answer;
}

// Commands right after a failed connection answer its failure without starting the program again;
// once the wait is over the next command tries again, and the wait grows with each failure.
TEST(BridgeBackend, AfterAFailedConnectionCommandsAnswerAtOnceUntilTheWaitIsOver) {
    const std::filesystem::path starts =
        std::filesystem::temp_directory_path() / ("netpages-bridge-starts-" + std::to_string(getpid()));
    std::filesystem::remove(starts);
    BridgeOptions options;
    options.command = {"/bin/sh", "-c", "echo >>\"$0\"; exec \"$1\" refuse", starts.string(), kFakeBridge};
    options.peer = "fake";
    options.firstRetry = std::chrono::milliseconds(1000);
    BridgeBackend backend(options);
    const auto startsSoFar = [&] {
        std::ifstream file(starts);
        return std::count(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>(), '\n');
    };
    const test::Reply first = Execute(backend, PageRecord(Command::GetDnsInfo));
    const test::Reply soon = Execute(backend, PageRecord(Command::FirewallIsOn));
    EXPECT_EQ(soon.returned, kUnreachableReturn);
    EXPECT_EQ(soon.answer, first.answer);
    EXPECT_EQ(startsSoFar(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(Execute(backend, PageRecord(Command::FirewallIsOn)).answer, first.answer);
    EXPECT_EQ(startsSoFar(), 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    Execute(backend, PageRecord(Command::FirewallIsOn));
    EXPECT_EQ(startsSoFar(), 2) << "the second wait is twice the first";
    std::filesystem::remove(starts);
}

TEST(BridgeBackend, ACommandWithoutAnswerInTimeIsGivenUpAndTheNextConnectsAfresh) {
    BridgeOptions options = SimBridge(ScenarioWithFaults(R"(<fault command="GETDNSINFO" kind="delay" delay="5000"/>)"));
    options.timeout = std::chrono::seconds(1);
    BridgeBackend backend(options);
    const auto start = std::chrono::steady_clock::now();
    const test::Reply late = Execute(backend, PageRecord(Command::GetDnsInfo));
    EXPECT_LT(Since(start), std::chrono::milliseconds(3000));
    EXPECT_EQ(late.returned, kUnreachableReturn);
    EXPECT_EQ(late.answer, "ERROR: the local bridge: no answer within 1 s");
    EXPECT_TRUE(ChildrenNamed(kBridgeProgram).empty()) << "the stuck bridge was left running";

    const test::Reply next = Execute(backend, PageRecord(Command::FirewallIsOn));
    EXPECT_EQ(next.returned, 0);
    EXPECT_EQ(next.answer, "1");
}

TEST(BridgeBackend, ABridgeKilledMidCommandAnswersAtOnceAndTheNextConnectsAfresh) {
    BridgeBackend backend(SimBridge(ScenarioWithFaults(R"(<fault command="GETDNSINFO" kind="delay" delay="3000"/>)")));
    ASSERT_TRUE(backend.Open());
    std::thread killer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (pid_t pid : ChildrenNamed(kBridgeProgram)) kill(pid, SIGKILL);
    });
    const auto start = std::chrono::steady_clock::now();
    const test::Reply lost = Execute(backend, PageRecord(Command::GetDnsInfo));
    killer.join();
    EXPECT_LT(Since(start), std::chrono::milliseconds(2500));
    EXPECT_EQ(lost.returned, kUnreachableReturn);
    EXPECT_NE(lost.answer.find("the bridge ended (exit status 137)"), std::string::npos) << lost.answer;

    EXPECT_EQ(Execute(backend, PageRecord(Command::InitNetMonitor)).returned, 0);
    EXPECT_EQ(backend.Peer().backend, "sim");
}

// The person cancels the wait: the bridge is ended, the command answers a failure at once, and the
// next command connects afresh without the wait after a failed connection. A cancel that comes
// after the answer is not taken for the next command's.
TEST(BridgeBackend, ACancelledWaitEndsTheBridgeAndAnswersAFailureAtOnce) {
    BridgeBackend backend(SimBridge(ScenarioWithFaults(R"(<fault command="GETDNSINFO" kind="delay" delay="5000"/>)")));
    ASSERT_TRUE(backend.Open());
    EXPECT_TRUE(backend.Cancellable());
    std::thread person([&backend] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        backend.Cancel();
    });
    const auto start = std::chrono::steady_clock::now();
    const test::Reply cancelled = Execute(backend, PageRecord(Command::GetDnsInfo));
    person.join();
    EXPECT_LT(Since(start), std::chrono::milliseconds(2500));
    EXPECT_EQ(cancelled.returned, 1);
    EXPECT_EQ(cancelled.answer, "ERROR: the local bridge: the wait for the answer was cancelled");
    EXPECT_TRUE(ChildrenNamed(kBridgeProgram).empty()) << "the bridge was left running";

    backend.Cancel();  // too late for anything
    const test::Reply next = Execute(backend, PageRecord(Command::FirewallIsOn));
    EXPECT_EQ(next.returned, 0);
    EXPECT_EQ(next.answer, "1");
}

}  // namespace
}  // namespace service
