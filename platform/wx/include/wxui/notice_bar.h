// The bar above a sheet's tabs that tells why the last query or change failed, where the pages'
// own messages do not say it: a warning icon, the text wrapped to the window's width and a
// button that puts it away. Telling it grows the window by the bar where the screen has room,
// so the pages keep theirs; clearing it gives the room back.
#pragma once

#include <wx/panel.h>

class wxStaticText;

namespace wxui {

class NoticeBar : public wxPanel {
public:
    explicit NoticeBar(wxWindow* sheet);

    // Shows the text (again, when the person had put it away).
    void Tell(const wxString& text);
    void Clear();
    bool Telling() const { return IsShown(); }
    const wxString& Text() const { return m_text; }

private:
    void GrowWindow(int by);

    wxStaticText* m_label = nullptr;
    wxString m_text;
    int m_grownBy = 0;  // what the window grew by for the bar
};

}  // namespace wxui
