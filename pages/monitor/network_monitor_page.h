// The connection monitor page: every TCP and UDP endpoint with its process and the rates the
// command service's traffic monitor measures on a chosen adapter.
#pragma once

#include "afx/afx.h"

class CNetWorkMonitorPage : public CPropertyPage {
public:
    CNetWorkMonitorPage();
    ~CNetWorkMonitorPage() override;

    // reopen FALSE: starts the monitor on the service's own choice of adapter and fills the
    // adapter list; TRUE: re-targets a running monitor to the selected adapter.
    BOOL OpenMonitor(BOOL bReopen);
    // Rewrites the rows from the service's endpoint list, reusing rows by position; with
    // bRebuildColumns the list is emptied and its columns made anew, then fitted.
    BOOL RefreshConnectionList(BOOL bRebuildColumns);
    // Fills the rate cells from the monitor's rate list, adding rows for endpoints not yet listed.
    BOOL UpdateTrafficRates();
    void FitColumnWidths();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    void OnAdapterChanged();
    void OnShowLocalClicked();
    void OnTimer(UINT_PTR nIDEvent);

    DECLARE_MESSAGE_MAP()

private:
    void StartTimer(UINT_PTR nIDEvent);

    CComboBox m_AdapterList;
    CListCtrl m_ConnectionList;
    CImageList m_ProcessIcons;
    int m_bShowLocal = 0;
    bool m_bMonitorRunning = false;
    CFont m_HeadingFont;
};
