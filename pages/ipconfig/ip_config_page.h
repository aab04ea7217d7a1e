// The network configuration page: one adapter at a time, its addresses and details, and the
// switch between automatic and fixed addressing.
#pragma once

#include "afx/afx.h"

class CIPConfig : public CPropertyPage {
public:
    CIPConfig();
    ~CIPConfig() override;
};
