// A list view in report style as a virtual wx list: the control asks the model for the cells,
// images and check states of the rows it paints, so 100,000 rows cost no more than 1,000 until
// they are seen. Grid lines and check boxes follow the extended style; rows are selected whole.
//
// The model is the only truth about selection and checks, so the list's own mouse and keyboard
// handling is bypassed: a click on a row's check box reaches the page as the model's box click,
// a click on its text as the model's text click (Ctrl: additive), space on the focused row as
// the model's space, the arrows, Page Up/Down, Home, End (Shift: extending) and Ctrl+A as the
// model's list keys, Delete as the model's key press for the page. While the model suspends redrawing, changes wait for the repaint that
// resumes it.
//
// What the view adds of its own, leaving model and page untouched: a click on a column's title
// sorts the rows by it (again: the other way), kept across refreshes; a filter box above a list
// without check boxes shows only the rows with a cell that contains its text; column widths a
// person dragged stay until the page's columns change; Ctrl+C and the context menu copy the
// selected rows, with the titles, as tab-separated text; new rows are highlighted for a moment
// and rows the person saw go greyed and fading (RowMarks). The view's rows map onto the model's
// rows through a ListRowOrder and the ghost rows placed among them.
#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <utility>

#include <wx/clipbrd.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/renderer.h>
#include <wx/timer.h>

#include "afx/controls.h"
#include "afx/input.h"
#include "control_views.h"
#include "list_filter_box.h"
#include "list_view_extras.h"
#include "wxui/list_row_marks.h"
#include "wxui/list_row_order.h"
#include "wxui/pictures.h"
#include "wxui/text.h"

namespace wxui {
namespace {

// The generic list draws a row's check box this far from the left edge.
constexpr int kCheckBoxMargin = 5;
// The header draws a column's title this far in from each of its edges.
constexpr int kHeaderTextMargin = 5;
// The filter box takes this many dialog units off the top of the list's rectangle, the gap
// below it included.
constexpr int kFilterBoxHeight = 12;
constexpr int kFilterBoxGap = 2;
// Marked rows fade in this many steps, a step every kFadeStepMs.
constexpr int kFadeSteps = 4;
constexpr int kFadeStepMs = 250;
// A new row's background before it fades into the list's.
const wxColour kNewRowBackground(255, 232, 150);

wxColour Blend(const wxColour& from, const wxColour& to, double share) {
    const auto mix = [share](unsigned char a, unsigned char b) { return static_cast<unsigned char>(a + (b - a) * share); };
    return wxColour(mix(from.Red(), to.Red()), mix(from.Green(), to.Green()), mix(from.Blue(), to.Blue()));
}

int ListFormat(int format) {
    switch (format & 0x3) {
        case 1: return wxLIST_FORMAT_RIGHT;
        case 2: return wxLIST_FORMAT_CENTRE;
        default: return wxLIST_FORMAT_LEFT;
    }
}

class VirtualList : public wxListCtrl {
public:
    VirtualList(wxWindow* parent, const wxRect& rect, long border, const afx::Control& model, const ListRowOrder& order,
                const RowMarks& marks)
        : wxListCtrl(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(), wxLC_REPORT | wxLC_VIRTUAL | border),
          m_model(model),
          m_order(order),
          m_marks(marks) {}

    // The model row a shown row shows; -1 for a ghost row.
    int ModelRowAt(long shown) const { return m_order.ModelRow(m_marks.Shown().OrderRow(static_cast<int>(shown))); }

    // The window that gets the list's mouse and keyboard input.
    wxWindow* InputWindow() {
        for (wxWindow* child : GetChildren())
            if (static_cast<void*>(child) == static_cast<void*>(m_mainWin)) return child;
        return this;
    }

    // The image list follows the model's; images are added as rows showing them are painted.
    void ResetImages() {
        const CImageList* images = m_model.smallImages;
        auto fresh = images ? std::make_unique<wxImageList>(images->Width(), images->Height(), true, 1) : nullptr;
        SetImageList(fresh.get(), wxIMAGE_LIST_SMALL);
        m_images = std::move(fresh);
        m_slots.clear();
    }

    wxString OnGetItemText(long item, long column) const override {
        const afx::ListRow* row = Row(item);
        const std::vector<CString>* cells = row ? &row->cells : m_marks.GhostCells(static_cast<int>(item));
        if (!cells || column < 0 || column >= static_cast<long>(cells->size())) return {};
        return ToWx((*cells)[static_cast<size_t>(column)]);
    }

    // New rows on a background that fades into the list's; ghost rows in grey that fades too.
    wxItemAttr* OnGetItemAttr(long item) const override {
        const auto now = RowMarks::Clock::now();
        const auto step = [](double fade) { return std::min(kFadeSteps - 1, static_cast<int>(fade * kFadeSteps)); };
        if (const double fade = m_marks.GhostFade(static_cast<int>(item), now); fade >= 0) {
            wxItemAttr& attr = m_attrs[static_cast<size_t>(kFadeSteps + step(fade))];
            attr.SetTextColour(Blend(*wxLIGHT_GREY, GetBackgroundColour(), 0.2 + 0.6 * step(fade) / kFadeSteps));
            return &attr;
        }
        if (const double fade = m_marks.NewFade(ModelRowAt(item), now); fade >= 0) {
            wxItemAttr& attr = m_attrs[static_cast<size_t>(step(fade))];
            attr.SetBackgroundColour(Blend(kNewRowBackground, GetBackgroundColour(), static_cast<double>(step(fade)) / kFadeSteps));
            return &attr;
        }
        return nullptr;
    }

    int OnGetItemImage(long item) const override {
        const afx::ListRow* row = Row(item);
        return row && m_model.smallImages ? Slot(m_model.smallImages->GetIcon(row->image)) : -1;
    }

    int OnGetItemColumnImage(long item, long column) const override { return column == 0 ? OnGetItemImage(item) : -1; }

    bool OnGetItemIsChecked(long item) const override {
        const afx::ListRow* row = Row(item);
        return row && row->checked;
    }

private:
    // Rows beyond the model's are asked for while a suspended redraw has not caught up yet.
    const afx::ListRow* Row(long item) const {
        const int row = ModelRowAt(item);
        return row >= 0 && row < static_cast<int>(m_model.rows.size()) ? &m_model.rows[static_cast<size_t>(row)] : nullptr;
    }

    int Slot(HICON icon) const {
        if (!icon || !m_images) return -1;
        if (auto it = m_slots.find(icon); it != m_slots.end()) return it->second;
        const wxBitmap bitmap = PictureBitmap(icon, m_model.smallImages->Width());
        return m_slots[icon] = bitmap.IsOk() ? m_images->Add(bitmap) : -1;
    }

    const afx::Control& m_model;
    const ListRowOrder& m_order;
    const RowMarks& m_marks;
    // The list keeps the attribute it is given while it paints the row: one per step and kind.
    mutable std::array<wxItemAttr, 2 * kFadeSteps> m_attrs;
    std::unique_ptr<wxImageList> m_images;
    mutable std::map<HICON, int> m_slots;  // icon -> index in m_images
};

class ListView : public ControlView {
public:
    ListView(wxWindow* parent, afx::Control& model, PageContext& context)
        : ControlView(model, context),
          m_filterBox(WantsFilterBox() ? MakeListFilterBox(parent, FilterBoxRect()) : nullptr),
          m_list(new VirtualList(parent, ListRect(), HasStyle("border") ? wxBORDER_SIMPLE : wxBORDER_NONE, model, m_order, m_marks)) {
        if (m_filterBox) {
            // The box belongs to the list: the model's focus is the list's while the box has it.
            FollowFocus(*m_filterBox);
            m_filterBox->Bind(wxEVT_TEXT, &ListView::OnFilterTyped, this);
        }
        wxWindow* input = m_list->InputWindow();
        FollowFocus(*input);
        input->Bind(wxEVT_LEFT_DOWN, &ListView::OnLeftDown, this);
        for (const auto type : {wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_DOWN})
            input->Bind(type, [](wxMouseEvent&) {});
        input->Bind(wxEVT_RIGHT_DOWN, &ListView::OnRightDown, this);
        input->Bind(wxEVT_KEY_DOWN, &ListView::OnKeyDown, this);
        input->Bind(wxEVT_PAINT, &ListView::OnPaint, this);
        m_fade.Bind(wxEVT_TIMER, &ListView::OnFadeStep, this);
        m_list->Bind(wxEVT_LIST_COL_CLICK, &ListView::OnColumnClick, this);
        m_list->Bind(wxEVT_LIST_COL_END_DRAG, &ListView::OnColumnDragged, this);
        Update(afx::Change::Redraw);
    }

    wxWindow& Window() override { return *m_list; }
    std::vector<wxWindow*> HelperWindows() override { return m_filterBox ? std::vector<wxWindow*>{m_filterBox} : std::vector<wxWindow*>{}; }

    void Update(afx::Change change) override {
        ControlView::Update(change);
        if (m_filterBox && (change == afx::Change::State || change == afx::Change::Redraw)) {
            m_filterBox->Enable(m_model.enabled);
            m_filterBox->Show(m_model.visible);
        }
        switch (change) {
            case afx::Change::State: ShowStyle(); break;
            case afx::Change::Columns: ShowColumns(); break;
            case afx::Change::Rows: Later(kRows); break;
            // Sorted or filtered rows may move with their cells.
            // Cells may also change a row's identity, where rows are marked.
            case afx::Change::Cells: Later(m_order.IsIdentity() && m_model.rows.size() > RowMarks::kLimit ? kPaint : kRows); break;
            case afx::Change::Selection: Later(kSelection); break;
            case afx::Change::Images: Later(kImages); break;
            case afx::Change::Redraw:
                ShowStyle();
                m_pending |= kImages | kRows;
                Flush();
                break;
            default: break;
        }
    }

    void TakeFocus() override {
        if (!m_list->InputWindow()->HasFocus()) m_list->InputWindow()->SetFocus();
    }

private:
    bool HasCheckBoxes() const { return (m_model.extendedStyle & LVS_EX_CHECKBOXES) != 0; }

    // A list of rows to read gets a filter box; a list of rows to switch by their check boxes
    // does not, since a filter would hide rows whose boxes are on. Decided as the page's window
    // is made, after the page set its list's style.
    bool WantsFilterBox() const { return !HasCheckBoxes(); }

    wxRect FilterBoxRect() const {
        wxRect rect = TemplateRect();
        rect.height = m_context.units.ToPixelsY(kFilterBoxHeight);
        return rect;
    }

    wxRect ListRect() const {
        wxRect rect = TemplateRect();
        if (m_filterBox) {
            const int taken = m_context.units.ToPixelsY(kFilterBoxHeight + kFilterBoxGap);
            rect.y += taken;
            rect.height -= taken;
        }
        return rect;
    }

    void ShowStyle() {
        if (m_list->HasCheckBoxes() != HasCheckBoxes()) m_list->EnableCheckBoxes(HasCheckBoxes());
        const bool grid = (m_model.extendedStyle & LVS_EX_GRIDLINES) != 0;
        if (m_list->HasFlag(wxLC_HRULES) != grid) {
            m_list->SetSingleStyle(wxLC_HRULES, grid);
            m_list->SetSingleStyle(wxLC_VRULES, grid);
        }
        ShowColumns();
    }

    // A column is never narrower than its title: a title cut short names nothing. A width the
    // person dragged wins.
    int ShownWidth(size_t i) const {
        const afx::ListColumn& column = m_model.columns[i];
        const int fitting = std::max(column.width, m_list->GetTextExtent(ToWx(column.title)).x + 2 * kHeaderTextMargin);
        return m_userWidths.WidthOf(static_cast<int>(i), fitting);
    }

    void ShowColumns() {
        const auto& columns = m_model.columns;
        m_userWidths.Follow(columns);
        if (m_list->GetColumnCount() != static_cast<int>(columns.size())) {
            m_list->DeleteAllColumns();
            for (size_t i = 0; i < columns.size(); ++i)
                m_list->InsertColumn(static_cast<long>(i), ToWx(columns[i].title), ListFormat(columns[i].format), ShownWidth(i));
            if (m_order.SortColumn() >= static_cast<int>(columns.size())) SortBy(-1, true);
        } else {
            for (size_t i = 0; i < columns.size(); ++i) {
                wxListItem column;
                column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH | wxLIST_MASK_FORMAT);
                column.SetText(ToWx(columns[i].title));
                column.SetWidth(ShownWidth(i));
                column.SetAlign(static_cast<wxListColumnFormat>(ListFormat(columns[i].format)));
                m_list->SetColumn(static_cast<long>(i), column);
            }
        }
        ShowSortIndicator();
        m_list->Refresh();
    }

    // A page changes a list row by row and cell by cell, with drawing on between its refreshes
    // (40,000 changes for one rate update at 20,000 rows): the view shows them all at once, when
    // the event that made them is done, and before any input is mapped onto the rows.
    enum Pending : unsigned { kPaint = 1, kSelection = 2, kRows = 4, kImages = 8 };

    void Later(unsigned what) {
        if (m_pending == 0) m_list->CallAfter([this] { Flush(); });
        m_pending |= what;
    }

    void Flush() {
        const unsigned what = std::exchange(m_pending, 0u);
        if (what & kImages) m_list->ResetImages();
        if (what & kRows) ShowRows();
        else if (what & kSelection) ShowSelection();
        if (what) m_list->Refresh();
    }

    void ShowRows() {
        m_order.Update(m_model.rows);
        m_marks.Compare(m_model, m_order, RowMarks::Clock::now());
        if (m_marks.Fading() && !m_fade.IsRunning()) m_fade.Start(kFadeStepMs);
        ShowCount();
    }

    void ShowCount() {
        const int count = m_marks.Shown().Count();
        if (m_list->GetItemCount() != count) {
            // Whatever the list keeps of its selection across a new count, none of it stays.
            m_list->SetItemCount(count);
            for (const long row : m_shownSelection)
                if (row < m_list->GetItemCount()) m_list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
            m_shownSelection.clear();
        }
        ShowSelection();
    }

    // The shown row of a model row; -1 where it is filtered out.
    int ShownRow(int modelRow) const { return m_marks.Shown().ShownRow(m_order.ViewRow(modelRow)); }

    // The rows a person sees are what the next comparison finds gone.
    void OnPaint(wxPaintEvent& event) {
        event.Skip();
        if (m_pending == 0) m_marks.Remember(m_model, m_order, static_cast<int>(m_list->GetTopItem()), m_list->GetCountPerPage() + 1);
    }

    void OnFadeStep(wxTimerEvent&) {
        if (m_marks.Expire(RowMarks::Clock::now())) ShowCount();
        if (!m_marks.Fading()) m_fade.Stop();
        m_list->Refresh();
    }

    // Only the rows whose selection changed are told to the list: clearing all of them would
    // walk every row.
    void ShowSelection() {
        std::vector<long> selected;
        for (size_t i = 0; i < m_model.rows.size(); ++i)
            if (m_model.rows[i].selected)
                if (const int shown = ShownRow(static_cast<int>(i)); shown >= 0) selected.push_back(shown);
        std::sort(selected.begin(), selected.end());
        const long count = m_list->GetItemCount();
        for (const long row : m_shownSelection)
            if (row < count && !std::binary_search(selected.begin(), selected.end(), row)) m_list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
        for (const long row : selected)
            if (!std::binary_search(m_shownSelection.begin(), m_shownSelection.end(), row))
                m_list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        m_shownSelection = std::move(selected);
        const int focused = ShownRow(m_model.focusedRow);
        if (focused >= 0) m_list->SetItemState(focused, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        ShowScrolledRow();
    }

    // The model scrolls by its own row geometry, which is not the list's: the row the page asked
    // to see is brought into view here, and a list emptied by the page starts at the top again.
    void ShowScrolledRow() {
        const long count = m_list->GetItemCount();
        if (m_model.showRowRequests != m_seenShowRequests) {
            m_seenShowRequests = m_model.showRowRequests;
            const int shown = ShownRow(m_model.shownRow);
            if (shown >= 0 && shown < count) m_list->EnsureVisible(shown);
        } else if (m_model.topRow == 0 && m_shownTopRow != 0 && count > 0) {
            m_list->EnsureVisible(0);
        }
        m_shownTopRow = m_model.topRow;
    }

    void SortBy(int column, bool ascending) {
        m_order.SortBy(column, ascending);
        m_marks.Forget();
        ShowSortIndicator();
        ShowRows();
    }

    void ShowSortIndicator() {
        if (m_order.SortColumn() >= 0 && m_order.SortColumn() < m_list->GetColumnCount())
            m_list->ShowSortIndicator(m_order.SortColumn(), m_order.Ascending());
        else
            m_list->RemoveSortIndicator();
    }

    std::vector<int> SelectedModelRows() const {
        std::vector<int> rows;
        for (int i = 0; i < m_order.Count(); ++i) {
            const int row = m_order.ModelRow(i);
            if (m_model.rows[static_cast<size_t>(row)].selected) rows.push_back(row);
        }
        return rows;
    }

    void CopySelectedRows() {
        const std::vector<int> rows = SelectedModelRows();
        if (rows.empty() || !wxTheClipboard->Open()) return;
        wxTheClipboard->SetData(new wxTextDataObject(RowsAsText(m_model, rows)));
        wxTheClipboard->Close();
    }

    void OnColumnClick(wxListEvent& event) {
        Flush();
        const int column = event.GetColumn();
        if (column < 0) return;
        SortBy(column, column == m_order.SortColumn() ? !m_order.Ascending() : true);
    }

    void OnFilterTyped(wxCommandEvent& event) {
        event.Skip();
        Flush();
        m_order.SetFilter(FromWx(m_filterBox->GetValue()).str());
        m_marks.Forget();
        ShowRows();
        m_list->Refresh();
    }

    void OnColumnDragged(wxListEvent& event) {
        const int column = event.GetColumn();
        // The list has the new width once the drag's own handling is done.
        m_list->CallAfter([this, column] {
            if (column >= 0 && column < m_list->GetColumnCount()) m_userWidths.Remember(column, m_list->GetColumnWidth(column));
        });
        event.Skip();
    }

    void OnLeftDown(wxMouseEvent& event) {
        Flush();
        m_list->InputWindow()->SetFocus();
        int flags = 0;
        const long shown = m_list->HitTest(event.GetPosition(), flags);
        const int row = m_list->ModelRowAt(shown);  // -1 for a ghost row, which takes no click
        if (shown == wxNOT_FOUND || row < 0 || !AcceptingInput()) return;
        m_list->SetItemState(shown, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        int x = 0, y = 0;
        m_list->CalcUnscrolledPosition(event.GetX(), event.GetY(), &x, &y);
        const int boxRight = 2 * kCheckBoxMargin + wxRendererNative::Get().GetCheckBoxSize(m_list).x;
        if (HasCheckBoxes() && x < boxRight) afx::input::ClickRowCheckBox(Page(), m_model.id, row);
        else afx::input::ClickRowText(Page(), m_model.id, row, event.ControlDown());
    }

    // The context menu copies; the click does not change the selection.
    void OnRightDown(wxMouseEvent& event) {
        Flush();
        m_list->InputWindow()->SetFocus();
        wxMenu menu;
        menu.Append(wxID_COPY);
        menu.Enable(wxID_COPY, !SelectedModelRows().empty());
        menu.Bind(wxEVT_MENU, [this](wxCommandEvent&) { CopySelectedRows(); }, wxID_COPY);
        m_list->InputWindow()->PopupMenu(&menu, event.GetPosition());
    }

    void OnKeyDown(wxKeyEvent& event) {
        Flush();
        using afx::input::ListKey;
        const int code = event.GetKeyCode();
        if (event.ControlDown() && (code == 'C' || code == WXK_INSERT)) return CopySelectedRows();
        ListKey key = ListKey::Down;
        switch (code) {
            case WXK_SPACE: {
                const int focused = m_model.focusedRow >= 0 ? m_model.focusedRow : m_list->ModelRowAt(FocusedShownRow());
                if (focused >= 0 && HasCheckBoxes() && AcceptingInput()) afx::input::PressSpaceOnRow(Page(), m_model.id, focused);
                return;
            }
            case WXK_DELETE:
            case WXK_NUMPAD_DELETE:
                if (AcceptingInput()) afx::input::PressKeyOnList(Page(), m_model.id, VK_DELETE);
                return;
            case WXK_TAB:
            case WXK_RETURN:
            case WXK_NUMPAD_ENTER:
            case WXK_ESCAPE: event.Skip(); return;
            case WXK_UP: key = ListKey::Up; break;
            case WXK_DOWN: key = ListKey::Down; break;
            case WXK_PAGEUP: key = ListKey::PageUp; break;
            case WXK_PAGEDOWN: key = ListKey::PageDown; break;
            case WXK_HOME: key = ListKey::Home; break;
            case WXK_END: key = ListKey::End; break;
            case 'A':
                if (event.ControlDown()) {
                    key = ListKey::SelectAll;
                    break;
                }
                return;
            default:
                // Other keys would select rows by their text, behind the model's back.
                if (event.AltDown()) event.Skip();
                return;
        }
        if (AcceptingInput())
            afx::input::PressListKey(Page(), m_model.id, key, event.ShiftDown(), std::max(1, m_list->GetCountPerPage()), m_order.ModelRows());
    }

    long FocusedShownRow() const { return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED); }

    ListRowOrder m_order;  // before m_list, which reads it
    RowMarks m_marks;      // likewise
    wxTimer m_fade;
    wxTextCtrl* m_filterBox;  // null for lists without one
    VirtualList* m_list;
    UserColumnWidths m_userWidths;
    unsigned m_pending = 0;
    std::vector<long> m_shownSelection;  // ascending
    int m_shownTopRow = 0;
    unsigned m_seenShowRequests = 0;
};

}  // namespace

std::unique_ptr<ControlView> MakeListView(wxWindow* parent, afx::Control& model, PageContext& context) {
    return std::make_unique<ListView>(parent, model, context);
}

}  // namespace wxui
