// The connection monitor page's parameters, read once for every backend. Each reader throws
// CommandError for a parameter that does not say what its command needs.
#pragma once

#include <cstdint>
#include <optional>

#include "service/params.h"

namespace service {

// GETSYSPORTLISTMONITOR, GETPORTLISTMONITOR: "DW**1" lists loopback endpoints too, "DW**0" not.
bool ReadLocalFlag(const Params& params);
// INITNETMONITOR: none (the backend picks the adapter) or "DW**n", a position in the adapter list.
std::optional<int64_t> ReadAdapterPosition(const Params& params);
// CLEARNETMONITOR: none or "DW**ms", the settling time the page waits itself; not negative.
void ReadSettlingTime(const Params& params);

}  // namespace service
