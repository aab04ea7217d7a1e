// The columns of the connection list, in order, with the key and string-table ID of each title.
#pragma once

#include "afx/types.h"

namespace monitor {

enum ConnectionColumn : int {
    kColProtocol = 0,
    kColProcess = 1,
    kColLocal = 2,
    kColRemote = 3,
    kColState = 4,
    kColDownload = 5,
    kColUpload = 6,
    kColPath = 7,
};

struct ColumnTitle {
    const char16_t* key;
    UINT stringId;
};

inline constexpr ColumnTitle kColumnTitles[] = {
    {u"IDS_NETMONCOLTITLEPROTOCOL", 13223}, {u"IDS_NETMONCOLTITLEPROCESS", 13224},
    {u"IDS_NETMONCOLTITLELOCAL", 13225},    {u"IDS_NETMONCOLTITLEREMOTE", 13226},
    {u"IDS_NETMONCOLTITLESTATUS", 13227},   {u"IDS_NETMONCOLTITLEDOWNLOAD", 13228},
    {u"IDS_NETMONCOLTITLEUPLOAD", 13229},   {u"IDS_NETMONCOLTITLEPATH", 13230},
};

}  // namespace monitor
