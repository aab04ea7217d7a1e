/*
 * Checks the traffic monitor: which adapter it watches, which endpoints and rates it lists, and
 * what remains after closing. InitNetMonitor without a parameter picks the adapter itself, and
 * with a position it moves to that one; the description and rate queries come after it. The system
 * endpoint list is read without starting the monitor. Lists are cut into entries at "Local", and
 * m_returned is checked right after the command it belongs to.
 */
#include <regex>

#include "service_suite.h"

namespace service::suite {
namespace {

using Names_ = std::vector<std::string>;

// Exactly two decimals and no sign: "0.00" passes, "12.5" and "-1.00" do not.
bool IsRate(const std::string& text) { return std::regex_match(text, std::regex(R"(\d+\.\d\d)")); }

bool IsLoopback(const std::string& local) { return local.starts_with("127."); }

}  // namespace

TEST_P(MonitorSuite, PlainStartWatchesTheAdapterWithTheGateway) {
    EXPECT_EQ(Send(Command::InitNetMonitor), "");
    std::vector<std::string> descriptions;
    std::string withGateway;
    for (const Elements& adapter : Adapters()) {
        descriptions.push_back(Text(adapter, "Desc"));
        // The first adapter with a gateway wins, even if a later one has a gateway too. If there
        // is none, the expected selection stays empty.
        if (withGateway.empty() && !Text(adapter, "Gateway").empty()) withGateway = Text(adapter, "Desc");
    }
    // One "Desc" per adapter in the order of the adapter list, then "CurSel" once at the end. The
    // order counts, because a position sent to InitNetMonitor refers to it.
    Elements expected;
    for (const std::string& description : descriptions) expected.emplace_back("Desc", description);
    expected.emplace_back("CurSel", withGateway);
    EXPECT_EQ(Children(Send(Command::GetDescriptionsMonitor)), expected);
}

TEST_P(MonitorSuite, RetargetsByPositionAndRefusesAPositionWithoutAdapter) {
    const std::vector<Elements> adapters = Adapters();
    size_t fixed = 0;
    while (fixed < adapters.size() && Text(adapters[fixed], "Name") != m_machine.fixedAdapter) ++fixed;
    // Guards adapters[fixed] below. The position counts from zero in the adapter list and is not
    // the adapter's "Index" text.
    ASSERT_LT(fixed, adapters.size());
    EXPECT_EQ(Send(Command::InitNetMonitor), "");
    EXPECT_EQ(Send(Command::InitNetMonitor, "DW**" + std::to_string(fixed), "DW"), "");
    EXPECT_EQ(Text(Children(Send(Command::GetDescriptionsMonitor)), "CurSel"), Text(adapters[fixed], "Desc"));

    // The count is the first position past the end: with two adapters, 0 and 1 exist and 2 is
    // refused.
    EXPECT_FALSE(Send(Command::InitNetMonitor, "DW**" + std::to_string(adapters.size()), "DW").empty());
    EXPECT_NE(m_returned, 0) << "the page counts a re-target as failed only with a non-zero return";
}

TEST_P(MonitorSuite, EndpointListCarriesEveryElementAndLoopbackOnlyWithTheFlag) {
    for (const bool showLocal : {false, true}) {
        const std::string answer = Send(Command::GetSysPortListMonitor, showLocal ? "DW**1" : "DW**0", "DW");
        bool sawLoopback = false;
        // UDP entries have no "Status", as UDP has no connection state.
        for (const auto& [group, names] : {std::pair{"TCP", Names_{"Local", "Remote", "Process", "ProPath", "Status"}},
                                           std::pair{"UDP", Names_{"Local", "Remote", "Process", "ProPath"}}}) {
            for (const Elements& entry : Runs(Children(answer, group), "Local")) {
                EXPECT_EQ(Names(entry), names) << group;
                sawLoopback = sawLoopback || IsLoopback(Text(entry, "Local"));
            }
        }
        // Without the flag a loopback entry must not appear. With it, one must appear exactly when
        // the machine has such an endpoint.
        EXPECT_EQ(sawLoopback, showLocal && m_machine.hasLoopbackEndpoint) << "flag " << showLocal;
    }
}

TEST_P(MonitorSuite, RateListCarriesRatesOfTheWatchedAdapter) {
    EXPECT_EQ(Send(Command::InitNetMonitor), "");
    // A rate needs an interval, so time passes between the start and the reading.
    m_machine.wait(std::chrono::milliseconds(1500));
    const std::string answer = Send(Command::GetPortListMonitor, "DW**0", "DW");
    for (const auto& [group, names] : {std::pair{"TCP", Names_{"Local", "Remote", "Up", "Down"}},
                                       std::pair{"UDP", Names_{"Local", "Up", "Down"}}}) {
        for (const Elements& entry : Runs(Children(answer, group), "Local")) {
            EXPECT_EQ(Names(entry), names) << group;
            EXPECT_TRUE(IsRate(Text(entry, "Up"))) << Text(entry, "Up");
            EXPECT_TRUE(IsRate(Text(entry, "Down"))) << Text(entry, "Down");
        }
    }
    // Clearing is accepted with a number and with an empty parameter.
    EXPECT_EQ(Send(Command::ClearNetMonitor, "DW**500", "DW"), "");
    EXPECT_EQ(Send(Command::ClearNetMonitor, "", "DW"), "");
}

TEST_P(MonitorSuite, ClosedMonitorMeasuresNothing) {
    EXPECT_EQ(Send(Command::InitNetMonitor), "");
    EXPECT_EQ(Send(Command::CloseNetMonitor, "", "DW"), "");
    // A closed monitor answers error text and a non-zero return instead of an empty list, so the
    // caller can tell it from a monitor without traffic.
    EXPECT_FALSE(Send(Command::GetPortListMonitor, "DW**0", "DW").empty());
    EXPECT_NE(m_returned, 0);
    EXPECT_EQ(Send(Command::CloseNetMonitor, "", "DW"), "") << "closing twice is harmless";
}

}  // namespace service::suite
