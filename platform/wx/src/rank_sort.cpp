#include "wxui/rank_sort.h"

#include <array>
#include <cstddef>
#include <utility>

namespace wxui {
namespace {

// The 64 bits of value and the kind's two above them, in six digits of 11 bits: few enough
// passes, and a digit's counts stay in the first-level cache.
constexpr size_t kDigits = 6;
constexpr unsigned kDigitBits = 11;
constexpr uint32_t kDigitValues = 1u << kDigitBits;

uint32_t Digit(const RankedRow& row, size_t digit) {
    if (digit + 1 < kDigits) return static_cast<uint32_t>(row.value >> (kDigitBits * digit)) & (kDigitValues - 1);
    return static_cast<uint32_t>(row.value >> (kDigitBits * digit)) | row.kind << (64 - kDigitBits * digit);
}

}  // namespace

void SortByRank(std::vector<RankedRow>& rows, std::vector<RankedRow>& spare) {
    if (rows.size() < 2) return;
    std::array<std::array<uint32_t, kDigitValues>, kDigits> counts{};
    for (const RankedRow& row : rows)
        for (size_t digit = 0; digit < kDigits; ++digit) ++counts[digit][Digit(row, digit)];
    spare.resize(rows.size());
    for (size_t digit = 0; digit < kDigits; ++digit) {
        std::array<uint32_t, kDigitValues>& starts = counts[digit];
        if (starts[Digit(rows.front(), digit)] == rows.size()) continue;  // the same in every row
        uint32_t start = 0;
        for (uint32_t& count : starts) start += std::exchange(count, start);
        for (const RankedRow& row : rows) spare[starts[Digit(row, digit)]++] = row;
        rows.swap(spare);
    }
}

}  // namespace wxui
