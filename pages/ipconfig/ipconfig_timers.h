// The page's window timers.
#pragma once

#include "afx/types.h"

namespace ipconfig {

// Advances the connection duration, for the page's whole life.
inline constexpr UINT_PTR kClockTimer = 1;
inline constexpr UINT kClockPeriodMs = 1000;
// Re-reads the adapters once after one was shown without its address or gateway.
inline constexpr UINT_PTR kRetryTimer = 2;
inline constexpr UINT kRetryDelayMs = 4000;

}  // namespace ipconfig
