/*
 * Dispatches events through chained handler tables and turns window calls into changes of the
 * control record behind a CWnd. The setters write to that record and then report the kind of
 * change to the owner through Changed; with no control they do nothing, and the getters answer
 * false or empty.
 */
#include "afx/wnd.h"

#include "afx/controls.h"

const afx::EventTable* CCmdTarget::GetThisEventTable() {
    // A null handler ends the scan of a table and a null base ends the walk up the chain, so this
    // table closes both for Dispatch.
    static const afx::EventEntry none[] = {{0, 0, 0, nullptr}};
    static const afx::EventTable table{nullptr, none};
    return &table;
}

const afx::EventTable* CCmdTarget::GetEventTable() const { return GetThisEventTable(); }

bool CCmdTarget::Dispatch(const afx::EventArgs& args) {
    for (const afx::EventTable* table = GetEventTable(); table; table = table->base) {
        for (const afx::EventEntry* entry = table->entries; entry->handler; ++entry) {
            // A timer message matches whatever its ID, so the first timer entry found takes all
            // timers. Tables run from the derived class to the base, and the first match ends the
            // search.
            const bool matches = entry->message == args.message &&
                                 (args.message == WM_TIMER || (entry->code == args.code && entry->id == args.id));
            if (matches) {
                entry->handler(this, args);
                return true;
            }
        }
    }
    return false;
}

void CWnd::Changed(afx::Change change) {
    if (m_owner && m_control) m_owner->Changed(*m_control, change);
}

void CWnd::EnableWindow(BOOL enable) {
    // An unchanged state sends no notice to the owner.
    if (!m_control || m_control->enabled == (enable != FALSE)) return;
    m_control->enabled = enable != FALSE;
    Changed(afx::Change::State);
}

BOOL CWnd::IsWindowEnabled() const { return m_control && m_control->enabled ? TRUE : FALSE; }

void CWnd::ShowWindow(int command) {
    if (!m_control || m_control->visible == (command != SW_HIDE)) return;
    m_control->visible = command != SW_HIDE;
    Changed(afx::Change::State);
}

BOOL CWnd::IsWindowVisible() const { return m_control && m_control->visible ? TRUE : FALSE; }

void CWnd::SetWindowText(const CString& text) {
    if (!m_control) return;
    if (m_control->kind == afx::ControlKind::IpAddress) {
        // Dotted text fills the fields; anything else leaves the control blank.
        m_control->fields = {-1, -1, -1, -1};
        int field = 0, value = -1;
        bool valid = !text.IsEmpty();
        for (int i = 0; valid && i <= text.GetLength(); ++i) {
            const char16_t ch = i < text.GetLength() ? text[i] : u'.';
            if (ch >= u'0' && ch <= u'9') {
                value = (value < 0 ? 0 : value) * 10 + (ch - u'0');
                valid = value <= 255;
            } else if (ch == u'.' && value >= 0 && field < 4) {
                m_control->fields[static_cast<size_t>(field++)] = value;
                value = -1;
            } else {
                valid = false;
            }
        }
        if (!valid || field != 4) m_control->fields = {-1, -1, -1, -1};
    } else {
        m_control->text = text;
    }
    Changed(afx::Change::Text);
}

void CWnd::GetWindowText(CString& text) const { text = GetWindowText(); }

CString CWnd::GetWindowText() const {
    if (!m_control) return {};
    if (m_control->kind != afx::ControlKind::IpAddress) return m_control->text;
    if (m_control->IsBlankAddress()) return {};
    CString dotted;
    const auto& f = m_control->fields;
    // In a partly filled address the blank fields read as 0: 10, blank, blank, 1 gives 10.0.0.1.
    dotted.Format(_T("%d.%d.%d.%d"), f[0] < 0 ? 0 : f[0], f[1] < 0 ? 0 : f[1], f[2] < 0 ? 0 : f[2], f[3] < 0 ? 0 : f[3]);
    return dotted;
}

void CWnd::SetFont(CFont* font, BOOL) {
    if (!m_control) return;
    m_control->font = font ? font->Created() : nullptr;
    Changed(afx::Change::Font);
}

void CWnd::SetFocus() {
    if (m_owner && m_control) m_owner->SetFocusId(m_control->id);
}
