// How ExecCMD waits: without a wait on the calling thread; with one, inside the wait's run (the
// GUI host's worker thread), where a cancel reaches the backend answering, if it can take one.
#include <gtest/gtest.h>

#include <thread>

#include "service/backend.h"
#include "service/command_service.h"
#include "service/command_wait.h"
#include "service/sim_backend.h"
#include "test_records.h"

namespace service {
namespace {

std::string DelayedScenario(int milliseconds) {
    std::string scenario(DefaultScenarioText());
    scenario.insert(scenario.rfind("</scenario>"),
                    "<faults><fault command=\"WINDOWSFIREWALLISON\" kind=\"delay\" delay=\"" + std::to_string(milliseconds) + "\"/></faults>\n");
    return scenario;
}

class CommandWaitTest : public testing::Test {
protected:
    void TearDown() override {
        InstallCommandWait({});
        InstallBackend(nullptr);
    }
    static int Send(Command command, CString& answer) {
        CommandRecord record = test::PageRecord(command);
        return ExecCMD(&record, &answer);
    }
};

TEST_F(CommandWaitTest, TheCommandRunsInsideTheWaitOnItsThreadAndAnswersTheCaller) {
    InstallBackend(CreateSimBackend({}));
    int waits = 0;
    std::thread::id ranOn;
    InstallCommandWait([&](const std::function<void()>& run) {
        ++waits;
        std::thread worker([&] {
            ranOn = std::this_thread::get_id();
            run();
        });
        worker.join();
    });
    CString answer;
    EXPECT_EQ(Send(Command::FirewallIsOn, answer), 0);
    EXPECT_EQ(ToUtf8(answer), "1");
    EXPECT_EQ(waits, 1);
    EXPECT_NE(ranOn, std::this_thread::get_id());

    InstallCommandWait({});
    answer.Empty();
    EXPECT_EQ(Send(Command::FirewallIsOn, answer), 0);
    EXPECT_EQ(waits, 1) << "no wait installed: the caller's thread";
}

// The simulated machine's delayed answer is cancelled before the machine is asked; one on a clock
// of the host's own (whose sleep the host gives) is not cancellable.
TEST_F(CommandWaitTest, ACancelDuringTheWaitEndsADelayedAnswerWithAFailure) {
    SimOptions options;
    options.scenarioText = DelayedScenario(10000);
    InstallBackend(CreateSimBackend(options));
    bool cancellable = false;
    InstallCommandWait([&](const std::function<void()>& run) {
        std::thread worker(run);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancellable = CommandCancellable();
        CancelCommand();
        worker.join();
    });
    const auto start = std::chrono::steady_clock::now();
    CString answer;
    EXPECT_EQ(Send(Command::FirewallIsOn, answer), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(ToUtf8(answer), "ERROR: the wait for the answer was cancelled");
    EXPECT_TRUE(cancellable);

    options.sleep = [](std::chrono::milliseconds) {};
    InstallBackend(CreateSimBackend(options));
    answer.Empty();
    EXPECT_EQ(Send(Command::FirewallIsOn, answer), 0) << "a cancel the backend cannot take changes nothing";
    EXPECT_FALSE(cancellable);
}

}  // namespace
}  // namespace service
