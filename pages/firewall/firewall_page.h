// The firewall page: on/off, and the program and port exceptions.
#pragma once

#include "afx/afx.h"

class CFireWallPage : public CPropertyPage {
public:
    CFireWallPage();
    ~CFireWallPage() override;
};
