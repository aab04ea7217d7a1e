// The entries of the monitor's rate list, read as the page finds them.
#pragma once

#include <vector>

#include "afx/cstring.h"

class CMarkup;

namespace monitor {

struct RateEntry {
    CString local;
    CString remote;  // TCP entries only
    CString up;      // shown in the download column
    CString down;    // shown in the upload column
};

struct RateAnswer {
    std::vector<RateEntry> tcp;
    std::vector<RateEntry> udp;
};

// The "TCP" block, then the "UDP" block after it. Each entry starts at the next "Local"; its
// other elements are searched forward by name without testing that they were found, so an entry
// that lacks one takes it from the entry after.
RateAnswer ReadRateAnswer(CMarkup& xml);

}  // namespace monitor
