// Sorting a list's rows by their cells' ranks in linear time.
#pragma once

#include <cstdint>
#include <vector>

namespace wxui {

// A row with its rank as it sorts: by kind, then value.
struct RankedRow {
    uint64_t value;
    uint32_t row;
    uint32_t kind;  // below 4
};

// Sorts the rows by kind, then value, keeping the order of equal ones: a radix sort, least
// significant digit first, that skips the digits every row has the same. spare is its second
// buffer.
void SortByRank(std::vector<RankedRow>& rows, std::vector<RankedRow>& spare);

}  // namespace wxui
