// The firewall page: on/off, and the program and port exceptions.
#pragma once

#include <vector>

#include "afx/afx.h"

class CMarkup;

class CFireWallPage : public CPropertyPage {
public:
    CFireWallPage();
    ~CFireWallPage() override;

    // Reads the firewall's state back and shows it; the General group is settled afterwards.
    void RefreshFirewallState();
    // Refills the list from the firewall; clicked check boxes not yet sent are forgotten.
    void LoadExceptionList();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnGeneralOkClicked();
    void OnGeneralCancelClicked();
    void OnEnableClicked();
    void OnDisableClicked();
    void OnBrowseClicked();
    void OnAddProgramClicked();
    void OnDeleteClicked();
    void OnAddPortClicked();
    void OnPortNumberKillFocus();
    void OnExceptionListClick(NMHDR* pNMHDR, LRESULT* pResult);
    // The Delete key deletes like the button.
    void OnExceptionListKeyDown(NMHDR* pNMHDR, LRESULT* pResult);
    void OnExceptionsOkClicked();
    void OnExceptionsCancelClicked();

    DECLARE_MESSAGE_MAP()

private:
    void SetCaptions();
    void SetUpExceptionList();
    void OnFirewallRadioClicked();
    void AddProgramRows(CMarkup& xml);
    void AddPortRows(CMarkup& xml);
    // Appends a row with its icon at the row's own index, checked or not.
    void InsertExceptionRow(HICON icon, const CString& strName, DWORD_PTR kind, const CString& strDetail,
                            const CString& strScope, BOOL bChecked);
    // Selects and focuses a row the page just added, alone, and shows it.
    void ShowAddedRow(int nRow);
    std::vector<int> SelectedExceptionRows() const;
    CString DeleteQuestion(const std::vector<int>& rows) const;
    void SetExceptionButtons(BOOL bEnable);

    CImageList m_ExceptionIcons;
    std::vector<int> m_ChangedRows;
    int m_nFirewallState = 0;
    int m_nProtocol = 0;
    CButton m_btnOK;
    CButton m_btnCancel;
    CListCtrl m_ExceptionList;
    CString m_strProgramPath;
    CString m_strPortName;
    CString m_strPortNumber;
    CFont m_TitleFont;
    CButton m_btnExceptionsOK;
    CButton m_btnExceptionsCancel;
    CStatic m_StatusIcon;
    CString m_strStatus;
};
