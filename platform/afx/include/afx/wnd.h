// CCmdTarget and CWnd: the objects that receive events, and the window handle every page and
// control object is. A control object is a view of one Control of the model; a page is the
// window of a DialogModel.
#pragma once

#include "afx/control_model.h"
#include "base/cstring.h"
#include "afx/events.h"
#include "afx/types.h"

class CFont;

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    static const afx::EventTable* GetThisEventTable();
    // Runs the first handler of the table chain that matches; false when none does.
    bool Dispatch(const afx::EventArgs& args);

protected:
    virtual const afx::EventTable* GetEventTable() const;
};

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The model behind this window: a control, or for a page its dialog.
    afx::Control* Model() const { return m_control; }
    void Attach(afx::Control* control, afx::DialogModel* dialog) { m_control = control; m_owner = dialog; }
    bool IsAttached() const { return m_control != nullptr; }

    void EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    void ShowWindow(int command);
    BOOL IsWindowVisible() const;
    void SetWindowText(const CString& text);
    void GetWindowText(CString& text) const;
    CString GetWindowText() const;
    void SetFont(CFont* font, BOOL redraw = TRUE);
    void SetFocus();

    void OnTimer(UINT_PTR) {}

protected:
    afx::Control* m_control = nullptr;
    afx::DialogModel* m_owner = nullptr;
    void Changed(afx::Change change);
};
