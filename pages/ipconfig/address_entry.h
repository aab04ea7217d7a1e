// The rules for typing addresses on the network configuration page.
#pragma once

#include "afx/afx.h"

// Set while the check of the IP address's first number runs, so that a change notified meanwhile
// (while its message box is open) is passed over.
extern BOOL g_bIpFieldBusy;

namespace ipconfig {

// The subnet mask proposed for an IP address beginning with nFirst: by the old address classes.
CString ProposedSubnetMask(int nFirst);

}  // namespace ipconfig
