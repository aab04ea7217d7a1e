// The connection monitor page: every TCP and UDP endpoint with its process and the rates the
// command service's traffic monitor measures on a chosen adapter.
#pragma once

#include "afx/afx.h"

class CNetWorkMonitorPage : public CPropertyPage {
public:
    CNetWorkMonitorPage();
    ~CNetWorkMonitorPage() override;
};
