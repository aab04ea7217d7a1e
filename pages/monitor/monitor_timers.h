// The page's three window timers and their periods.
#pragma once

#include "afx/types.h"

namespace monitor {

inline constexpr UINT_PTR kRatesTimer = 1;
inline constexpr UINT_PTR kListTimer = 2;
inline constexpr UINT_PTR kClearTimer = 3;

inline constexpr UINT kRatesPeriodMs = 4000;
inline constexpr UINT kListPeriodMs = 9000;
inline constexpr UINT kClearPeriodMs = 60000;

}  // namespace monitor
