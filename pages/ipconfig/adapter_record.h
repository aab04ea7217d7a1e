// One adapter as the command service lists it, and the page's fixed table of them.
#pragma once

#include <cstdint>

#include "base/cstring.h"

// Fields named after the elements of the adapter list answer, in its order.
struct AdapterRecord {
    int32_t Index = 0;  // sent back with the connection query
    CString Name;       // identifies the adapter in every per-adapter command; empty: no adapter
    CString Desc;       // the adapter's entry in the list
    CString MAC;
    CString Status;
    CString IP;
    CString Mask;
    CString Gateway;
    CString DNS;  // fixed DNS servers separated by a blank; empty: obtained automatically
    int32_t DhcpEnabled = 0;
    CString DhcpServer;  // not empty: the adapter gets its address by DHCP
    CString LeaseObtained;
    CString LeaseExpires;
};

// The table is fixed; an entry with an empty Name ends its used part.
inline constexpr int kAdapterCount = 10;
