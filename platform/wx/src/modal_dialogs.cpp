/*
 * Translates message box types and file dialog requests into wx styles, and wx's answers back into
 * the framework's IDs. The style and the result of a box must be worked out from the same type, as
 * both rest on the same tests for its buttons. Nothing is kept between calls.
 */
#include "modal_dialogs.h"

#include <wx/defs.h>
#include <wx/filedlg.h>

#include "wxui/text.h"

namespace wxui {
namespace {
// Each mask cuts out a field holding a number, not separate flags, so a field is compared whole:
// MB_YESNOCANCEL (3) contains the bit of MB_OKCANCEL (1).
constexpr UINT kButtonMask = 0xF;
constexpr UINT kIconMask = 0xF0;
constexpr UINT kDefaultButtonMask = 0xF00;

bool MessageBoxAsks(UINT type) { return (type & kButtonMask) == MB_YESNOCANCEL; }
}  // namespace

bool MessageBoxHasCancel(UINT type) { return (type & kButtonMask) == MB_OKCANCEL || MessageBoxAsks(type); }

long MessageBoxStyle(UINT type) {
    long style = wxCENTRE | (MessageBoxAsks(type) ? wxYES_NO | wxCANCEL : MessageBoxHasCancel(type) ? wxOK | wxCANCEL : wxOK);
    // No icon flag at all shows none (wxICON_NONE would ask the generic box for an icon).
    switch (type & kIconMask) {
        case MB_ICONHAND: style |= wxICON_ERROR; break;
        case MB_ICONQUESTION: style |= wxICON_QUESTION; break;
        case MB_ICONEXCLAMATION: style |= wxICON_EXCLAMATION; break;
        case MB_ICONASTERISK: style |= wxICON_INFORMATION; break;
        default: break;
    }
    // The second button is Cancel only in an OK/Cancel box. MessageBoxDefaultButton later reads
    // this flag back from the style.
    if ((type & kButtonMask) == MB_OKCANCEL && (type & kDefaultButtonMask) == MB_DEFBUTTON2) style |= wxCANCEL_DEFAULT;
    return style;
}

int MessageBoxResult(int wxResult, UINT type) {
    if (MessageBoxAsks(type)) return wxResult == wxID_YES ? IDYES : wxResult == wxID_NO ? IDNO : IDCANCEL;
    return wxResult == wxID_CANCEL && MessageBoxHasCancel(type) ? IDCANCEL : IDOK;
}

int MessageBoxDefaultButton(long style) {
    // Tested first, because a style with this flag carries wxOK as well and would otherwise end up
    // at OK.
    if (style & wxCANCEL_DEFAULT) return wxID_CANCEL;
    return style & wxYES_NO ? wxID_YES : wxID_OK;
}

wxString FileDialogWildcard(const CString& filter) {
    wxString wildcard = ToWx(filter);
    while (wildcard.EndsWith("|")) wildcard.RemoveLast();
    // A filter that is empty, or consists of bars only, has nothing left here and falls back to
    // wx's own wildcard.
    return wildcard.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : wildcard;
}

long FileDialogStyle(const afx::FileDialogRequest& request) {
    if (request.open) return wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    return wxFD_SAVE | ((request.flags & OFN_OVERWRITEPROMPT) ? wxFD_OVERWRITE_PROMPT : 0);
}

CString WithDefaultExtension(const afx::FileDialogRequest& request, const CString& path) {
    if (request.open || request.defaultExtension.IsEmpty()) return path;
    // Only a dot after the last slash counts: "/a.b/notes" with "txt" becomes "/a.b/notes.txt".
    // Without a slash ReverseFind gives -1 and the search starts at 0.
    const int slash = path.ReverseFind(u'/');
    if (path.Find(u'.', slash + 1) >= 0) return path;
    return path + u"." + request.defaultExtension;
}

}  // namespace wxui
