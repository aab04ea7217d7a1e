// The network configuration page: one adapter at a time, its addresses and details, and the
// switch between automatic and fixed addressing.
#pragma once

#include "afx/afx.h"
#include "pages/ipconfig/adapter_record.h"

class CIPConfig : public CPropertyPage {
public:
    CIPConfig();
    ~CIPConfig() override;

    // Re-reads the adapters into the table and the list, selects entry nEntry (the first when
    // the list has no such entry) and shows it.
    void RefreshAdapterList(int nEntry = 0);
    // Shows the selected entry's record and queries its details.
    void ShowSelectedAdapter();
    void ShowDnsInfo();
    void ShowDhcpInfo();
    void ShowConnInfo();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnAdapterSelChange();
    void OnTimer(UINT_PTR nIDEvent);
    void OnAutoIpClicked();
    void OnAutoDnsClicked();
    void OnIpFieldChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnOkClicked();
    void OnCancelClicked();

    DECLARE_MESSAGE_MAP()

private:
    void SetCaptions();
    // The record of the selected entry; null when nothing is selected.
    const AdapterRecord* SelectedAdapter() const;
    // The page is in edit mode exactly while Cancel is enabled.
    bool IsEditMode() const;
    // Enables the entry controls as edit mode has them (bOpen), or disables them all.
    void SetEntryStates(bool bOpen);
    // With fixed addressing an address and a mask must be typed, and together with the gateway
    // they must not cut the adapter off; false after saying what is wrong.
    bool TypedAddressUsable();
    // Sends the typed settings for the adapter: automatic or fixed addressing.
    void ApplySettings(const AdapterRecord& adapter);
    void ApplyFixedAddress(const AdapterRecord& adapter, const CString& strDnsServer);
    // The DNS list of the two DNS fields; empty with automatic DNS.
    CString TypedDnsServers() const;

    AdapterRecord m_Adapters[kAdapterCount];
    CComboBox m_AdapterList;
    CString m_strMAC;
    CIPAddressCtrl m_IpAddress;
    CIPAddressCtrl m_SubnetMask;
    CIPAddressCtrl m_Gateway;
    CIPAddressCtrl m_PreferredDns;
    CIPAddressCtrl m_AlternateDns;
    CButton m_chkAutoIp;
    CButton m_chkAutoDns;
    CButton m_btnOK;
    CButton m_btnCancel;
    CEdit m_editStatus;
    CEdit m_editDuration;
    CEdit m_editSpeed;
    CEdit m_editDhcpServer;
    CEdit m_editLeaseObtained;
    CEdit m_editLeaseExpires;
    CEdit m_editFirewall;
    CFont m_HeadingFont;
    CTimeSpan m_ConnDuration;
};
