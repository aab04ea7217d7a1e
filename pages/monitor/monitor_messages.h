// The page's message boxes: each text by its key, with the string-table entry as fallback.
#pragma once

#include "afx/types.h"

namespace monitor {

struct MonitorMessage {
    UINT stringId;
    const char16_t* key;
};

inline constexpr MonitorMessage kOpenAdapterError{13249, u"IDS_NETMONOPENADAPTERERRORMSG"};
inline constexpr MonitorMessage kInitAdapterError{13250, u"IDS_NETMONINITADAPTERERRORMSG"};
inline constexpr MonitorMessage kAdapterNamesError{13251, u"IDS_NETMONGETADAPTERDESCERRORMSG"};
inline constexpr MonitorMessage kPortListError{13252, u"IDS_NETMONGETLISTERRORMSG"};
inline constexpr MonitorMessage kTrafficError{13253, u"IDS_NETMONGETSPEEDERRORMSG"};

// One OK button; the text is looked up when the box is shown.
void ShowMessage(const MonitorMessage& message);

}  // namespace monitor
