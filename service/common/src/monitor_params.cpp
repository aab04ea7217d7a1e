/*
 * Reads the monitor commands' parameters by position, leaving missing or non-numeric values to
 * Params::Number to refuse.
 */
#include "service/monitor_params.h"

#include "service/command_error.h"

namespace service {

bool ReadLocalFlag(const Params& params) { return params.Number(0) != 0; }

std::optional<int64_t> ReadAdapterPosition(const Params& params) {
    if (params.Count() == 0) return std::nullopt;
    return params.Number(0);
}

// Only checks: no parameter passes, and so does 0.
void ReadSettlingTime(const Params& params) {
    if (params.Count() > 0 && params.Number(0) < 0) throw CommandError("a settling time of " + params.Text(0) + " ms");
}

}  // namespace service
