// The process table against the list searched from the front that it replaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "process_table.h"

namespace service::sim {
namespace {

TEST(ProcessTable, AddsAndFindsAsAListSearchedFromTheFront) {
    std::mt19937 random(19);
    // Few names, so that most are asked for and added again; some differ only in case or length.
    const std::vector<std::string> names = {"", "a", "A", "ab", "abc", "abd", "svc", "svc ", "proc1", "proc10"};
    for (int round = 0; round < 50; ++round) {
        ProcessTable table;
        std::vector<Process> list;
        for (int step = 0; step < 60; ++step) {
            const std::string& name = names[random() % names.size()];
            const auto listed = std::ranges::find(list, name, &Process::name);
            if (random() % 2) {
                const Process process{name, "/path/" + std::to_string(step)};
                EXPECT_EQ(table.Add(process), listed == list.end()) << name;
                if (listed == list.end()) list.push_back(process);
            } else {
                const std::optional<size_t> found = table.Find(name);
                ASSERT_EQ(found.has_value(), listed != list.end()) << name;
                if (found) {
                    EXPECT_EQ(*found, static_cast<size_t>(listed - list.begin()));
                    EXPECT_EQ(table[*found].name, name);
                    EXPECT_EQ(table[*found].path, listed->path) << "the first process of a name stays";
                }
            }
        }
    }
}

}  // namespace
}  // namespace service::sim
