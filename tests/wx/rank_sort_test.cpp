// The radix sort of ranked rows against the standard library's stable sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "wxui/rank_sort.h"

namespace {

TEST(RankSort, SortsAsAStableSortByKindAndValue) {
    std::mt19937_64 random(20261225);
    for (int round = 0; round < 300; ++round) {
        // Few distinct values in some rounds, so that runs of equal ranks and digits every row
        // shares occur; values across the whole range in others.
        const uint64_t spread = round % 3 == 0 ? 4 : round % 3 == 1 ? 1'000'000 : ~uint64_t{0};
        const uint64_t high = random() % 2 == 0 ? 0 : random();
        std::vector<wxui::RankedRow> rows(random() % 3000);
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = {high ^ (random() % spread), static_cast<uint32_t>(i), static_cast<uint32_t>(round % 4 == 0 ? 0 : random() % 4)};
        std::vector<wxui::RankedRow> expected = rows, spare;
        std::stable_sort(expected.begin(), expected.end(), [](const wxui::RankedRow& a, const wxui::RankedRow& b) {
            return a.kind != b.kind ? a.kind < b.kind : a.value < b.value;
        });
        wxui::SortByRank(rows, spare);
        const auto same = [](const wxui::RankedRow& a, const wxui::RankedRow& b) { return a.value == b.value && a.row == b.row && a.kind == b.kind; };
        ASSERT_TRUE(std::equal(rows.begin(), rows.end(), expected.begin(), expected.end(), same)) << "round " << round << ", " << rows.size() << " rows";
    }
}

}  // namespace
