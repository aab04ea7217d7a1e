#include "headless/state_dump.h"

#include "base/debug_output.h"

namespace headless {
namespace {

using nlohmann::json;

std::string Text(const CString& text) { return ToUtf8(text); }

std::string IconName(HICON icon) { return icon ? icon->source : std::string(); }

json DumpRows(const afx::Control& control) {
    json rows = json::array();
    const CImageList* images = control.smallImages;
    for (const afx::ListRow& row : control.rows) {
        json cells = json::array();
        // Each row gets as many cells as there are columns, and at least one, so a list without
        // columns still shows its first text. With three columns and two stored cells the third
        // reads as an empty string; stored cells beyond the last column are not dumped.
        for (size_t column = 0; column < std::max(control.columns.size(), size_t{1}); ++column)
            cells.push_back(column < row.cells.size() ? Text(row.cells[column]) : std::string());
        json entry = {{"cells", cells}, {"image", row.image}, {"data", row.data}, {"checked", row.checked},
                      {"selected", row.selected}};
        // The key is present only when the list has an image list; an image without an icon gives
        // an empty string.
        if (images) entry["icon"] = IconName(images->GetIcon(row.image));
        rows.push_back(std::move(entry));
    }
    return rows;
}

void DumpKindSpecific(const afx::Control& control, json& out) {
    switch (control.kind) {
        case afx::ControlKind::CheckBox:
        case afx::ControlKind::Radio: out["checked"] = control.check == BST_CHECKED; break;
        case afx::ControlKind::ComboBox: {
            json entries = json::array();
            for (const CString& entry : control.entries) entries.push_back(Text(entry));
            out["entries"] = entries;
            out["selected"] = control.curSel;
            break;
        }
        case afx::ControlKind::IpAddress: {
            out["blank"] = control.IsBlankAddress();
            out["fields"] = control.fields;
            // Replaces the "text" that DumpControl has already written from control.text with what
            // the wrapper reports for the window.
            out["text"] = Text(control.wrapper->GetWindowText());
            break;
        }
        case afx::ControlKind::ListView: {
            json columns = json::array();
            for (const afx::ListColumn& column : control.columns) columns.push_back({{"title", Text(column.title)}, {"width", column.width}});
            out["columns"] = columns;
            out["rows"] = DumpRows(control);
            out["extendedStyle"] = control.extendedStyle;
            out["redrawSuspended"] = control.redrawSuspended != 0;
            out["topRow"] = control.topRow;
            if (control.smallImages) out["imageCount"] = control.smallImages->GetImageCount();
            break;
        }
        case afx::ControlKind::Bitmap:
        case afx::ControlKind::Icon: out["picture"] = IconName(control.picture); break;
        default: break;
    }
    // A static control gets the key only when it holds a picture, whereas bitmap and icon controls
    // always have it, empty if need be.
    if (control.kind == afx::ControlKind::Static && control.picture) out["picture"] = IconName(control.picture);
}

}  // namespace

json DumpControl(const afx::Control& control) {
    json out = {{"id", control.id}, {"kind", afx::ControlKindName(control.kind)}, {"text", Text(control.text)},
                {"enabled", control.enabled}, {"visible", control.visible}};
    if (control.font) out["font"] = {{"face", Text(control.font->face)}, {"height", control.font->height}, {"weight", control.font->weight}};
    // Has to come after the common fields, since it may overwrite one of them.
    DumpKindSpecific(control, out);
    return out;
}

json DumpPage(const CPropertyPage& page, const HeadlessWindowSystem& system) {
    json out = {{"title", page.m_psp.pszTitle ? Text(CString(page.m_psp.pszTitle)) : std::string()},
                {"template", page.m_psp.pszTemplate},
                {"flags", page.m_psp.dwFlags},
                {"icon", IconName(page.m_psp.hIcon)},
                {"created", page.HasWindow() != FALSE}};
    // A page without a window has no dialog to dereference, so its dump ends with the property
    // page fields and "created" false.
    if (!page.HasWindow()) return out;
    afx::DialogModel& dialog = *page.Dialog();
    out["visible"] = dialog.Visible();
    out["focus"] = dialog.FocusId();
    json controls = json::array();
    for (const auto& control : dialog.Controls()) controls.push_back(DumpControl(*control));
    out["controls"] = controls;
    json timers = json::array();
    // The system lists the timers of all pages together, hence the filter. "dueIn" is relative to
    // the simulated clock: a timer due at 1500 gives 300 when the time is 1200, and -500 when a
    // Sleep has taken it to 2000.
    for (const TimerState& timer : system.Timers())
        if (timer.page == &page) timers.push_back({{"id", timer.id}, {"period", timer.periodMs}, {"dueIn", timer.dueMs - system.Now()}});
    out["timers"] = timers;
    return out;
}

json DumpSheet(const afx::PropertySheet& sheet, const HeadlessWindowSystem& system) {
    json pages = json::array();
    for (int i = 0; i < sheet.PageCount(); ++i) pages.push_back(DumpPage(sheet.Page(i), system));
    json dialogs = json::array();
    for (const ShownDialog& shown : system.Shown()) {
        json dialog = {{"kind", shown.kind == DialogKind::MessageBox ? "messagebox" : "filedialog"},
                       {"text", Text(shown.text)}, {"caption", Text(shown.caption)}, {"type", shown.type},
                       {"pageOwned", shown.pageOwned}, {"result", shown.result}, {"expected", shown.expected}};
        if (!shown.buttonLabels.empty()) {
            json buttons = json::array();
            for (const CString& label : shown.buttonLabels) buttons.push_back(Text(label));
            dialog["buttons"] = buttons;
        }
        dialogs.push_back(std::move(dialog));
    }
    json debug = json::array();
    for (const CString& entry : base::DebugOutput::Instance().Entries()) debug.push_back(Text(entry));
    return {{"time", system.Now()}, {"activePage", sheet.ActiveIndex()}, {"pages", pages},
            {"dialogs", dialogs}, {"debugOutput", debug}, {"failures", system.Failures()}};
}

}  // namespace headless
