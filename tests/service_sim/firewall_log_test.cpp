// The firewall's change log against the copy it replaces: random changes undone give back the
// firewall as copied before them, and kept give the firewall that made them without a log.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "firewall.h"

namespace service::sim {
namespace {

// Plays the same random changes on firewalls with and without an open log and compares the results
// field by field, order of the lists included. The random engine is copied before the changes and
// put back before each replay, which is what makes the sequences equal. Undo must lead back to the
// copy taken before the log was opened, and Keep must leave what the unlogged firewall has.
void ExpectSame(const Firewall& actual, const Firewall& expected) {
    EXPECT_EQ(actual.On(), expected.On());
    ASSERT_EQ(actual.Apps().size(), expected.Apps().size());
    for (size_t n = 0; n < actual.Apps().size(); ++n) {
        const AppException &a = actual.Apps()[n], &b = expected.Apps()[n];
        EXPECT_EQ(std::tie(a.path, a.name, a.scope, a.enabled), std::tie(b.path, b.name, b.scope, b.enabled)) << n;
    }
    ASSERT_EQ(actual.Ports().size(), expected.Ports().size());
    for (size_t n = 0; n < actual.Ports().size(); ++n) {
        const PortException &a = actual.Ports()[n], &b = expected.Ports()[n];
        EXPECT_EQ(std::tie(a.port, a.protocol, a.name, a.scope, a.enabled),
                  std::tie(b.port, b.protocol, b.name, b.scope, b.enabled))
            << n;
    }
}

// One change of any kind, the same on every firewall given the same random state.
void RandomChange(std::mt19937& random, Firewall& firewall) {
    // The sizes bound the positions drawn below. With an empty list the removal or switch is
    // skipped and its numbers aren't drawn, so two replays stay in step only if their firewalls
    // start out equal.
    const unsigned apps = static_cast<unsigned>(firewall.Apps().size());
    const unsigned ports = static_cast<unsigned>(firewall.Ports().size());
    const std::string number = std::to_string(random() % 1000);
    switch (random() % 7) {
    case 0: firewall.SetOn(random() % 2); break;
    case 1: firewall.AddApp({"/usr/bin/app" + number, "app" + number, random() % 2 ? "*" : "LocalSubNet", true}); break;
    case 2: if (apps) firewall.RemoveApp(random() % apps); break;
    case 3: if (apps) firewall.EnableApp(random() % apps, random() % 2); break;
    case 4: firewall.AddPort({1 + static_cast<int>(random() % 65535), random() % 2 ? "TCP" : "UDP", "port " + number}); break;
    case 5: if (ports) firewall.RemovePort(random() % ports); break;
    default: if (ports) firewall.EnablePort(random() % ports, random() % 2); break;
    }
}

TEST(FirewallLog, UndoesAsARestoredCopyAndKeepsAsChangesWithoutALog) {
    std::mt19937 random(23);
    for (int round = 0; round < 200; ++round) {
        Firewall firewall;
        for (unsigned n = 0, changes = static_cast<unsigned>(random() % 30); n < changes; ++n) RandomChange(random, firewall);
        const Firewall copy = firewall;
        const unsigned changes = 1 + static_cast<unsigned>(random() % 12);
        // Copying the engine saves its position, ahead of the first logged change and after the
        // number of changes was drawn.
        const std::mt19937 changing = random;

        firewall.OpenLog();
        for (unsigned n = 0; n < changes; ++n) RandomChange(random, firewall);
        firewall.Undo();
        ExpectSame(firewall, copy);

        random = changing;
        Firewall unlogged = copy;
        for (unsigned n = 0; n < changes; ++n) RandomChange(random, unlogged);
        random = changing;
        // This replay starts from the firewall that Undo has just brought back, not from a fresh
        // copy, so it also shows that a log can be opened again after an undo.
        firewall.OpenLog();
        for (unsigned n = 0; n < changes; ++n) RandomChange(random, firewall);
        firewall.Keep();
        ExpectSame(firewall, unlogged);
        // With the log closed by Keep, Undo has nothing to take back, and the firewall must still
        // match the unlogged one.
        firewall.Undo();
        SCOPED_TRACE("nothing is undone once kept");
        ExpectSame(firewall, unlogged);
    }
}

}  // namespace
}  // namespace service::sim
