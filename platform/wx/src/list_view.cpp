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
//
// A list of connections (rate columns learnt from its cells) also gets a history sparkline and
// totals per row (RateHistory), the selected row's history drawn larger below the list, grouping
// by program (ProgramGroups, from the context menu) and export to CSV or JSON (the context menu,
// Ctrl+S). Marks take colours computed from the theme's (MarkColours).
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
#include "afx/property_page.h"
#include "afx/input.h"
#include "control_views.h"
#include "list_filter_box.h"
#include "list_view_extras.h"
#include "afx/window_system.h"
#include "history_graph.h"
#include "wxui/connection_columns.h"
#include "wxui/list_export_table.h"
#include "wxui/list_row_marks.h"
#include "wxui/list_row_order.h"
#include "wxui/mark_colours.h"
#include "wxui/pictures.h"
#include "wxui/program_groups.h"
#include "wxui/rate_history.h"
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
// The room below the list the history graph needs, in dialog units.
constexpr int kGraphGap = 2;
constexpr int kLeastGraphWidth = 80;
constexpr int kLeastGraphHeight = 10;
constexpr int kMenuGroup = wxID_HIGHEST + 1;
constexpr int kMenuExport = wxID_HIGHEST + 2;

int ListFormat(int format) {
    switch (format & 0x3) {
        case 1: return wxLIST_FORMAT_RIGHT;
        case 2: return wxLIST_FORMAT_CENTRE;
        default: return wxLIST_FORMAT_LEFT;
    }
}

// What the list shows at each of its rows, as the list view lays them out.
class ShownList {
public:
    virtual ~ShownList() = default;
    // The model row a shown row shows; -1 for a ghost or a program's row.
    virtual int ModelRowAt(long shown) const = 0;
    virtual wxString CellText(long shown, long column) const = 0;
    virtual wxItemAttr* AttrOf(long shown) const = 0;
};

class VirtualList : public wxListCtrl {
public:
    VirtualList(wxWindow* parent, const wxRect& rect, long border, const afx::Control& model, const ShownList& shown)
        : wxListCtrl(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(), wxLC_REPORT | wxLC_VIRTUAL | border),
          m_model(model),
          m_shown(shown) {}

    int ModelRowAt(long shown) const { return m_shown.ModelRowAt(shown); }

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

    wxString OnGetItemText(long item, long column) const override { return m_shown.CellText(item, column); }
    wxItemAttr* OnGetItemAttr(long item) const override { return m_shown.AttrOf(item); }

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
    const ShownList& m_shown;
    std::unique_ptr<wxImageList> m_images;
    mutable std::map<HICON, int> m_slots;  // icon -> index in m_images
};

class ListView : public ControlView, private ShownList {
public:
    ListView(wxWindow* parent, afx::Control& model, PageContext& context)
        : ControlView(model, context),
          m_filterBox(WantsFilterBox() ? MakeListFilterBox(parent, FilterBoxRect()) : nullptr),
          m_list(new VirtualList(parent, ListRect(), HasStyle("border") ? wxBORDER_SIMPLE : wxBORDER_NONE, model, *this)),
          m_graph(WantsFilterBox() ? MakeGraph(parent) : nullptr) {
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
        if (m_graph && (change == afx::Change::State || change == afx::Change::Redraw)) m_graph->Show(m_model.visible && m_connection.HasRates());
        switch (change) {
            case afx::Change::State: ShowStyle(); break;
            case afx::Change::Columns: ShowColumns(); break;
            case afx::Change::Rows: Later(kRows); break;
            // Sorted or filtered rows may move with their cells.
            // Cells may also change a row's identity, where rows are marked.
            // Connections' rates are sampled for their history at every change of their cells.
            case afx::Change::Cells:
                Later(m_order.IsIdentity() && !m_grouped && !m_connection.HasRates() && m_model.rows.size() > RowMarks::kLimit ? kPaint : kRows);
                break;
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

    // The history graph takes the room below the list that no control of the page takes, where
    // the page's template leaves enough of it (on the monitor page: right of the check box).
    HistoryGraph* MakeGraph(wxWindow* parent) const {
        const afx::DialogModel* dialog = Page().Dialog();
        if (!dialog || !m_model.tmpl) return nullptr;
        const afx::ControlTemplate& list = *m_model.tmpl;
        const int top = list.y + list.height + kGraphGap, bottom = dialog->Template().height - kGraphGap;
        int left = list.x;
        const int right = list.x + list.width;
        for (const afx::ControlTemplate& other : dialog->Template().controls)
            if (other.y < bottom && other.y + other.height > top && other.x < right && other.x + other.width > left)
                left = std::max(left, other.x + other.width + 2 * kGraphGap);
        if (right - left < kLeastGraphWidth || bottom - top < kLeastGraphHeight) return nullptr;
        return new HistoryGraph(parent, m_context.units.ToPixels(left, top, right - left, bottom - top));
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

    int ViewColumns() const { return m_connection.HasRates() ? kViewColumns : 0; }
    // The view's columns stand right after the rates they follow, where they are seen.
    int ViewColumnsAt() const { return m_connection.HasRates() ? m_connection.upload + 1 : static_cast<int>(m_model.columns.size()); }
    int ListColumnOf(int modelColumn) const { return modelColumn < ViewColumnsAt() ? modelColumn : modelColumn + ViewColumns(); }

    // What a column of the list shows: a model column, or one of the view's.
    struct ShownColumn {
        int model = -1;
        int view = -1;
    };
    ShownColumn ShownColumnAt(long column) const {
        const int at = ViewColumnsAt(), c = static_cast<int>(column);
        if (c < at) return {c, -1};
        if (c < at + ViewColumns()) return {-1, c - at};
        return {c - ViewColumns(), -1};
    }

    struct ColumnLook {
        wxString title;
        int format = wxLIST_FORMAT_LEFT;
        int width = 0;
    };
    // The view's own columns: a narrow one for the history, as wide as its blocks, the totals.
    std::vector<ColumnLook> ShownColumnLooks() const {
        const int kWidths[] = {m_list->GetTextExtent(wxString(RateHistory::kSlots, L'\u2588')).x + 2 * kHeaderTextMargin, 72, 72};
        std::vector<ColumnLook> looks;
        for (size_t i = 0; i < m_model.columns.size(); ++i)
            looks.push_back({ToWx(m_model.columns[i].title), ListFormat(m_model.columns[i].format), 0});
        std::vector<ColumnLook> view;
        for (int i = 0; i < ViewColumns(); ++i) {
            const wxString title = ToWx(ViewColumnTitle(static_cast<ViewColumn>(i)));
            view.push_back({title, i == kHistoryColumn ? wxLIST_FORMAT_LEFT : wxLIST_FORMAT_RIGHT,
                            std::max(kWidths[i], m_list->GetTextExtent(title).x + 2 * kHeaderTextMargin)});
        }
        looks.insert(looks.begin() + ViewColumnsAt(), view.begin(), view.end());
        for (size_t i = 0; i < looks.size(); ++i) {
            const ShownColumn shown = ShownColumnAt(static_cast<long>(i));
            looks[i].width = m_userWidths.WidthOf(static_cast<int>(i), shown.model >= 0 ? ShownWidth(static_cast<size_t>(shown.model)) : looks[i].width);
        }
        return looks;
    }

    void ShowColumns() {
        m_userWidths.Follow(m_model.columns);
        const std::vector<ColumnLook> looks = ShownColumnLooks();
        if (m_list->GetColumnCount() != static_cast<int>(looks.size())) {
            m_list->DeleteAllColumns();
            for (size_t i = 0; i < looks.size(); ++i) m_list->InsertColumn(static_cast<long>(i), looks[i].title, looks[i].format, looks[i].width);
            if (m_order.SortColumn() >= static_cast<int>(m_model.columns.size())) SortBy(-1, true);
        } else {
            for (size_t i = 0; i < looks.size(); ++i) {
                wxListItem column;
                column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH | wxLIST_MASK_FORMAT);
                column.SetText(looks[i].title);
                column.SetWidth(looks[i].width);
                column.SetAlign(static_cast<wxListColumnFormat>(looks[i].format));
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
        const auto now = RowMarks::Clock::now();
        m_order.Update(m_model.rows);
        FollowConnectionColumns();
        if (m_connection.HasRates()) m_history.Sample(m_model, m_connection, now);
        // The marks follow the rows while grouped too, unseen, so that they hold when the
        // grouping ends.
        m_marks.Compare(m_model, m_order, now);
        if (m_marks.Fading() && !m_fade.IsRunning()) m_fade.Start(kFadeStepMs);
        if (m_grouped) m_groups.Build(m_model, OrderRows(), m_connection, m_history, m_order.SortColumn(), m_order.Ascending());
        ShowCount();
        if (m_graph) m_graph->Refresh();
    }

    // The columns that make a list one of connections are learnt until the rates show.
    void FollowConnectionColumns() {
        std::vector<CString> titles;
        for (const afx::ListColumn& column : m_model.columns) titles.push_back(column.title);
        if (titles != m_columnTitles) {
            m_columnTitles = std::move(titles);
            m_connection = {};
            m_history.Clear();
            if (m_grouped) SetGrouped(false);
        }
        if (m_connection.HasRates() || m_model.rows.empty()) return;
        m_connection = LearnConnectionColumns(m_model);
        if (!m_connection.HasRates()) return;
        ShowColumns();
        if (m_graph) m_graph->Show(m_model.visible);
    }

    // The model rows in the order shown.
    std::vector<int> OrderRows() const {
        std::vector<int> rows(static_cast<size_t>(m_order.Count()));
        for (size_t i = 0; i < rows.size(); ++i) rows[i] = m_order.ModelRow(static_cast<int>(i));
        return rows;
    }

    void SetGrouped(bool grouped) {
        m_grouped = grouped;
        m_marks.Forget();
        if (m_grouped) m_groups.Build(m_model, OrderRows(), m_connection, m_history, m_order.SortColumn(), m_order.Ascending());
        ShowCount();
        m_list->Refresh();
    }

    void ShowCount() {
        if (m_grouped) {
            m_shownOfModel.assign(m_model.rows.size(), -1);
            const auto& rows = m_groups.Rows();
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].modelRow >= 0) m_shownOfModel[static_cast<size_t>(rows[i].modelRow)] = static_cast<int>(i);
        }
        const int count = m_grouped ? static_cast<int>(m_groups.Rows().size()) : m_marks.Shown().Count();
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
    int ShownRow(int modelRow) const {
        if (m_grouped) return modelRow >= 0 && static_cast<size_t>(modelRow) < m_shownOfModel.size() ? m_shownOfModel[static_cast<size_t>(modelRow)] : -1;
        return m_marks.Shown().ShownRow(m_order.ViewRow(modelRow));
    }

    // The model rows a person can move over with the keys, in the order shown.
    std::vector<int> KeyOrder() const {
        if (!m_grouped) return m_order.ModelRows();
        std::vector<int> rows;
        for (const GroupedRow& row : m_groups.Rows())
            if (row.modelRow >= 0) rows.push_back(row.modelRow);
        return rows;
    }

    int ModelRowAt(long shown) const override {
        if (m_grouped) {
            const auto& rows = m_groups.Rows();
            return shown >= 0 && static_cast<size_t>(shown) < rows.size() ? rows[static_cast<size_t>(shown)].modelRow : -1;
        }
        return m_order.ModelRow(m_marks.Shown().OrderRow(static_cast<int>(shown)));
    }

    const GroupedRow* ProgramRowAt(long shown) const {
        if (!m_grouped || shown < 0 || static_cast<size_t>(shown) >= m_groups.Rows().size()) return nullptr;
        const GroupedRow& row = m_groups.Rows()[static_cast<size_t>(shown)];
        return row.modelRow < 0 ? &row : nullptr;
    }

    wxString CellText(long shown, long listColumn) const override {
        const ShownColumn column = ShownColumnAt(listColumn);
        if (const GroupedRow* program = ProgramRowAt(shown)) {
            const auto& cells = m_groups.Groups()[static_cast<size_t>(program->group)].cells;
            const size_t at = column.view >= 0 ? m_model.columns.size() + static_cast<size_t>(column.view) : static_cast<size_t>(column.model);
            if (column.model < 0 && column.view < 0) return {};
            const wxString text = at < cells.size() ? ToWx(cells[at]) : wxString();
            return column.model == 0 ? (m_groups.Expanded(program->group) ? L"\u25BE " : L"\u25B8 ") + text : text;
        }
        const int row = ModelRowAt(shown);
        const bool known = row >= 0 && static_cast<size_t>(row) < m_model.rows.size();
        if (column.view >= 0) {
            const RateHistory::Entry* entry = known ? m_history.OfRow(row) : m_history.OfGone(m_grouped ? 0 : m_marks.GhostKey(static_cast<int>(shown)));
            return ToWx(ViewColumnText(m_history, entry, static_cast<ViewColumn>(column.view)));
        }
        const std::vector<CString>* cells = known ? &m_model.rows[static_cast<size_t>(row)].cells
                                                  : (m_grouped ? nullptr : m_marks.GhostCells(static_cast<int>(shown)));
        if (!cells || column.model < 0 || column.model >= static_cast<int>(cells->size())) return {};
        return ToWx((*cells)[static_cast<size_t>(column.model)]);
    }

    // New rows on a background that fades into the list's; ghost rows in grey that fades too;
    // programs' rows in bold. The colours keep their contrast under any theme.
    wxItemAttr* AttrOf(long shown) const override {
        const MarkColours colours(m_list->GetBackgroundColour(), m_list->GetForegroundColour());
        if (ProgramRowAt(shown)) {
            m_programAttr.SetFont(m_list->GetFont().Bold());
            return &m_programAttr;
        }
        if (m_grouped) return nullptr;
        const auto now = RowMarks::Clock::now();
        const auto step = [](double fade) { return std::min(kFadeSteps - 1, static_cast<int>(fade * kFadeSteps)); };
        if (const double fade = m_marks.GhostFade(static_cast<int>(shown), now); fade >= 0) {
            wxItemAttr& attr = m_attrs[static_cast<size_t>(kFadeSteps + step(fade))];
            attr.SetTextColour(colours.GoneText(static_cast<double>(step(fade)) / (kFadeSteps - 1)));
            return &attr;
        }
        if (const double fade = m_marks.NewFade(ModelRowAt(shown), now); fade >= 0) {
            wxItemAttr& attr = m_attrs[static_cast<size_t>(step(fade))];
            const double share = static_cast<double>(step(fade)) / kFadeSteps;
            attr.SetBackgroundColour(colours.NewBackground(share));
            attr.SetTextColour(colours.NewText(share));
            return &attr;
        }
        return nullptr;
    }

    // The selected row's history, or the focused row's.
    void ShowGraph() {
        if (!m_graph) return;
        const int row = m_model.focusedRow >= 0 && m_model.focusedRow < static_cast<int>(m_model.rows.size()) &&
                                m_model.rows[static_cast<size_t>(m_model.focusedRow)].selected
                            ? m_model.focusedRow
                            : FirstSelectedRow();
        const RateHistory::Entry* entry = m_history.OfRow(row);
        const MarkColours colours(m_list->GetBackgroundColour(), m_list->GetForegroundColour());
        m_graph->Show(entry ? m_history.RatesOf(*entry) : RateHistory::Rates{}, entry != nullptr, colours);
    }

    int FirstSelectedRow() const {
        for (size_t i = 0; i < m_model.rows.size(); ++i)
            if (m_model.rows[i].selected) return static_cast<int>(i);
        return -1;
    }

    // The rows a person sees are what the next comparison finds gone.
    void OnPaint(wxPaintEvent& event) {
        event.Skip();
        if (m_pending == 0 && !m_grouped) m_marks.Remember(m_model, m_order, static_cast<int>(m_list->GetTopItem()), m_list->GetCountPerPage() + 1);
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
        ShowGraph();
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
        if (m_order.SortColumn() >= 0 && ListColumnOf(m_order.SortColumn()) < m_list->GetColumnCount())
            m_list->ShowSortIndicator(ListColumnOf(m_order.SortColumn()), m_order.Ascending());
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

    void Export() {
        const table_export::Table table = ShownTable(m_model, m_history, OrderRows(), m_grouped ? &m_groups : nullptr);
        afx::FileDialogRequest request;
        request.open = FALSE;
        request.defaultExtension = u"csv";
        request.fileName = u"connections.csv";
        request.filter = u"CSV (*.csv)|*.csv|JSON (*.json)|*.json||";
        CString path;
        if (afx::CurrentWindowSystem().FileDialog(request, path) != IDOK) return;
        const std::string file = ToUtf8(path);
        std::string error;
        if (table_export::SaveText(file, table_export::AsText(table, table_export::FormatOfPath(file).value_or(table_export::Format::Csv)), error))
            return;
        afx::MessageBoxRequest box;
        box.owner = &Page();
        box.text = FromUtf8((PagesSpeakChinese() ? "无法导出：" : "Could not export: ") + error);
        box.type = MB_OK | MB_ICONHAND;
        afx::CurrentWindowSystem().MessageBox(box);
    }

    void CopySelectedRows() {
        const std::vector<int> rows = SelectedModelRows();
        if (rows.empty() || !wxTheClipboard->Open()) return;
        wxTheClipboard->SetData(new wxTextDataObject(RowsAsText(m_model, rows)));
        wxTheClipboard->Close();
    }

    void OnColumnClick(wxListEvent& event) {
        Flush();
        // The view's own columns are not the model's cells: the order does not sort by them.
        const int column = ShownColumnAt(event.GetColumn()).model;
        if (event.GetColumn() < 0 || column < 0) return;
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
        // A program's row opens or closes on a click; it is the view's only.
        if (const GroupedRow* program = ProgramRowAt(shown)) {
            m_groups.Toggle(program->group);
            ShowCount();
            m_list->Refresh();
            return;
        }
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
        if (m_connection.HasProgram()) {
            menu.AppendCheckItem(kMenuGroup, PagesSpeakChinese() ? L"按程序分组" : L"Group by program");
            menu.Check(kMenuGroup, m_grouped);
            menu.Bind(wxEVT_MENU, [this](wxCommandEvent&) { SetGrouped(!m_grouped); }, kMenuGroup);
        }
        menu.Append(kMenuExport, (PagesSpeakChinese() ? L"导出...\tCtrl+S" : L"Export...\tCtrl+S"));
        menu.Bind(wxEVT_MENU, [this](wxCommandEvent&) { Export(); }, kMenuExport);
        m_list->InputWindow()->PopupMenu(&menu, event.GetPosition());
    }

    void OnKeyDown(wxKeyEvent& event) {
        Flush();
        using afx::input::ListKey;
        const int code = event.GetKeyCode();
        if (event.ControlDown() && (code == 'C' || code == WXK_INSERT)) return CopySelectedRows();
        if (event.ControlDown() && code == 'S') return Export();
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
            afx::input::PressListKey(Page(), m_model.id, key, event.ShiftDown(), std::max(1, m_list->GetCountPerPage()), KeyOrder());
    }

    long FocusedShownRow() const { return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED); }

    ListRowOrder m_order;  // before m_list, which reads it
    RowMarks m_marks;      // likewise
    RateHistory m_history;
    ProgramGroups m_groups;
    ConnectionColumns m_connection;
    std::vector<CString> m_columnTitles;  // the columns m_connection was learnt for
    bool m_grouped = false;
    std::vector<int> m_shownOfModel;  // while grouped: per model row its shown row, -1 none
    // The list keeps the attribute it is given while it paints the row: one per step and kind.
    mutable std::array<wxItemAttr, 2 * kFadeSteps> m_attrs;
    mutable wxItemAttr m_programAttr;
    wxTimer m_fade;
    wxTextCtrl* m_filterBox;  // null for lists without one
    VirtualList* m_list;
    HistoryGraph* m_graph;    // null where the list has no room below it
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
