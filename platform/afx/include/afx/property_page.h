// CPropertyPage: a page of the host's property sheet, bound to a dialog template, with its page
// descriptor, data exchange, timers and dialog helpers.
#pragma once

#include <memory>

#include "afx/control_model.h"
#include "afx/controls.h"
#include "afx/wnd.h"

// The descriptor the host's property sheet reads: flags, icon and title.
struct PROPSHEETPAGE {
    DWORD dwSize = sizeof(PROPSHEETPAGE);
    DWORD dwFlags = PSP_DEFAULT;
    UINT pszTemplate = 0;
    HICON hIcon = nullptr;
    LPCTSTR pszTitle = nullptr;
};

class CPropertyPage;

class CDataExchange {
public:
    CDataExchange(CPropertyPage& page, BOOL saveAndValidate) : m_page(&page), m_bSaveAndValidate(saveAndValidate) {}
    CPropertyPage* m_page;
    BOOL m_bSaveAndValidate;  // TRUE: controls to members
};

void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked radio of the group starting at firstId; -1 when none is checked.
void DDX_Radio(CDataExchange* dx, int firstId, int& value);

class CPropertyPage : public CWnd {
public:
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);
    ~CPropertyPage() override;

    PROPSHEETPAGE m_psp;
    // The page's own copy of its title: m_psp.pszTitle points here, so the title lasts as long as
    // the page, whatever happens to the text it was copied from.
    CString m_strCaption;

    // The page's window, created from its template when the sheet first shows the page.
    BOOL CreatePageWindow();
    void DestroyPageWindow();
    afx::DialogModel* Dialog() const { return m_dialog.get(); }
    BOOL HasWindow() const { return m_dialog != nullptr; }

    virtual BOOL OnInitDialog();
    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    virtual void DoDataExchange(CDataExchange* dx);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    CWnd* GetDlgItem(int id) const;
    void SetDlgItemText(int id, const CString& text);

    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void* unused = nullptr);
    BOOL KillTimer(UINT_PTR id);
    void DispatchTimer(UINT_PTR id);

    // A message box owned by the page.
    int MessageBox(const CString& text, const CString& caption, UINT type = MB_OK);

    BOOL IsWindowVisible() const;
    void Invalidate(BOOL erase = TRUE);

    static const afx::EventTable* GetThisEventTable();

protected:
    const afx::EventTable* GetEventTable() const override;

private:
    std::unique_ptr<afx::DialogModel> m_dialog;
};
