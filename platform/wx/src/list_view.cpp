// A list view in report style as a virtual wx list: the control asks the model for the cells,
// images and check states of the rows it paints, so 100,000 rows cost no more than 1,000 until
// they are seen. Grid lines and check boxes follow the extended style; rows are selected whole.
//
// The model is the only truth about selection and checks, so the list's own mouse and keyboard
// handling is bypassed: a click on a row's check box reaches the page as the model's box click,
// a click on its text as the model's text click (Ctrl: additive), space on the focused row as
// the model's space. The arrow keys move the focused row only. While the model suspends
// redrawing, changes wait for the repaint that resumes it.
#include <algorithm>
#include <map>
#include <memory>

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/renderer.h>

#include "afx/controls.h"
#include "afx/input.h"
#include "control_views.h"
#include "wxui/pictures.h"
#include "wxui/text.h"

namespace wxui {
namespace {

// The generic list draws a row's check box this far from the left edge.
constexpr int kCheckBoxMargin = 5;
// The header draws a column's title this far in from each of its edges.
constexpr int kHeaderTextMargin = 5;

int ListFormat(int format) {
    switch (format & 0x3) {
        case 1: return wxLIST_FORMAT_RIGHT;
        case 2: return wxLIST_FORMAT_CENTRE;
        default: return wxLIST_FORMAT_LEFT;
    }
}

class VirtualList : public wxListCtrl {
public:
    VirtualList(wxWindow* parent, const wxRect& rect, long border, const afx::Control& model)
        : wxListCtrl(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(), wxLC_REPORT | wxLC_VIRTUAL | border),
          m_model(model) {}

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
        if (!row || column < 0 || column >= static_cast<long>(row->cells.size())) return {};
        return ToWx(row->cells[static_cast<size_t>(column)]);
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
        return item >= 0 && item < static_cast<long>(m_model.rows.size()) ? &m_model.rows[static_cast<size_t>(item)] : nullptr;
    }

    int Slot(HICON icon) const {
        if (!icon || !m_images) return -1;
        if (auto it = m_slots.find(icon); it != m_slots.end()) return it->second;
        const wxBitmap bitmap = PictureBitmap(icon, m_model.smallImages->Width());
        return m_slots[icon] = bitmap.IsOk() ? m_images->Add(bitmap) : -1;
    }

    const afx::Control& m_model;
    std::unique_ptr<wxImageList> m_images;
    mutable std::map<HICON, int> m_slots;  // icon -> index in m_images
};

class ListView : public ControlView {
public:
    ListView(wxWindow* parent, afx::Control& model, PageContext& context)
        : ControlView(model, context),
          m_list(new VirtualList(parent, TemplateRect(), HasStyle("border") ? wxBORDER_SIMPLE : wxBORDER_NONE, model)) {
        wxWindow* input = m_list->InputWindow();
        FollowFocus(*input);
        input->Bind(wxEVT_LEFT_DOWN, &ListView::OnLeftDown, this);
        for (const auto type : {wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_DOWN})
            input->Bind(type, [](wxMouseEvent&) {});
        input->Bind(wxEVT_KEY_DOWN, &ListView::OnKeyDown, this);
        Update(afx::Change::Redraw);
    }

    wxWindow& Window() override { return *m_list; }

    void Update(afx::Change change) override {
        ControlView::Update(change);
        switch (change) {
            case afx::Change::State: ShowStyle(); break;
            case afx::Change::Columns: ShowColumns(); break;
            case afx::Change::Rows: ShowRows(); break;
            case afx::Change::Cells: m_list->Refresh(); break;
            case afx::Change::Selection: ShowSelection(); break;
            case afx::Change::Images: ShowImages(); break;
            case afx::Change::Redraw:
                ShowStyle();
                ShowImages();
                ShowRows();
                break;
            default: break;
        }
    }

    void TakeFocus() override {
        if (!m_list->InputWindow()->HasFocus()) m_list->InputWindow()->SetFocus();
    }

private:
    bool HasCheckBoxes() const { return (m_model.extendedStyle & LVS_EX_CHECKBOXES) != 0; }

    void ShowStyle() {
        if (m_list->HasCheckBoxes() != HasCheckBoxes()) m_list->EnableCheckBoxes(HasCheckBoxes());
        const bool grid = (m_model.extendedStyle & LVS_EX_GRIDLINES) != 0;
        if (m_list->HasFlag(wxLC_HRULES) != grid) {
            m_list->SetSingleStyle(wxLC_HRULES, grid);
            m_list->SetSingleStyle(wxLC_VRULES, grid);
        }
        ShowColumns();
    }

    // A column is never narrower than its title: a title cut short names nothing.
    int ShownWidth(const afx::ListColumn& column) const {
        return std::max(column.width, m_list->GetTextExtent(ToWx(column.title)).x + 2 * kHeaderTextMargin);
    }

    void ShowColumns() {
        const auto& columns = m_model.columns;
        if (m_list->GetColumnCount() != static_cast<int>(columns.size())) {
            m_list->DeleteAllColumns();
            for (size_t i = 0; i < columns.size(); ++i)
                m_list->InsertColumn(static_cast<long>(i), ToWx(columns[i].title), ListFormat(columns[i].format), ShownWidth(columns[i]));
        } else {
            for (size_t i = 0; i < columns.size(); ++i) {
                wxListItem column;
                column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH | wxLIST_MASK_FORMAT);
                column.SetText(ToWx(columns[i].title));
                column.SetWidth(ShownWidth(columns[i]));
                column.SetAlign(static_cast<wxListColumnFormat>(ListFormat(columns[i].format)));
                m_list->SetColumn(static_cast<long>(i), column);
            }
        }
        m_list->Refresh();
    }

    void ShowRows() {
        m_list->SetItemCount(static_cast<long>(m_model.rows.size()));
        ShowSelection();
        m_list->Refresh();
    }

    void ShowSelection() {
        m_list->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        for (size_t i = 0; i < m_model.rows.size(); ++i)
            if (m_model.rows[i].selected) m_list->SetItemState(static_cast<long>(i), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        ShowScrolledRow();
    }

    void ShowImages() {
        m_list->ResetImages();
        m_list->Refresh();
    }

    // The model scrolls by its own row geometry, which is not the list's: the row the page asked
    // to see is brought into view here, and a list emptied by the page starts at the top again.
    void ShowScrolledRow() {
        const long count = m_list->GetItemCount();
        if (m_model.showRowRequests != m_seenShowRequests) {
            m_seenShowRequests = m_model.showRowRequests;
            if (m_model.shownRow >= 0 && m_model.shownRow < count) m_list->EnsureVisible(m_model.shownRow);
        } else if (m_model.topRow == 0 && m_shownTopRow != 0 && count > 0) {
            m_list->EnsureVisible(0);
        }
        m_shownTopRow = m_model.topRow;
    }

    void OnLeftDown(wxMouseEvent& event) {
        m_list->InputWindow()->SetFocus();
        int flags = 0;
        const long row = m_list->HitTest(event.GetPosition(), flags);
        if (row == wxNOT_FOUND || !AcceptingInput()) return;
        m_list->SetItemState(row, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        int x = 0, y = 0;
        m_list->CalcUnscrolledPosition(event.GetX(), event.GetY(), &x, &y);
        const int boxRight = 2 * kCheckBoxMargin + wxRendererNative::Get().GetCheckBoxSize(m_list).x;
        if (HasCheckBoxes() && x < boxRight) afx::input::ClickRowCheckBox(Page(), m_model.id, static_cast<int>(row));
        else afx::input::ClickRowText(Page(), m_model.id, static_cast<int>(row), event.ControlDown());
    }

    void OnKeyDown(wxKeyEvent& event) {
        const long count = m_list->GetItemCount();
        long focused = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
        if (focused < 0) focused = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        const long page = std::max(1, m_list->GetCountPerPage());
        long target = -1;
        switch (event.GetKeyCode()) {
            case WXK_SPACE:
                if (focused >= 0 && HasCheckBoxes() && AcceptingInput())
                    afx::input::PressSpaceOnRow(Page(), m_model.id, static_cast<int>(focused));
                return;
            case WXK_TAB:
            case WXK_RETURN:
            case WXK_NUMPAD_ENTER:
            case WXK_ESCAPE: event.Skip(); return;
            case WXK_UP: target = focused - 1; break;
            case WXK_DOWN: target = focused + 1; break;
            case WXK_PAGEUP: target = focused - page; break;
            case WXK_PAGEDOWN: target = focused + page; break;
            case WXK_HOME: target = 0; break;
            case WXK_END: target = count - 1; break;
            default:
                // Other keys would select rows by their text, behind the model's back.
                if (event.AltDown()) event.Skip();
                return;
        }
        if (count == 0) return;
        target = std::clamp(target, 0L, count - 1);
        m_list->SetItemState(target, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        m_list->EnsureVisible(target);
    }

    VirtualList* m_list;
    int m_shownTopRow = 0;
    unsigned m_seenShowRequests = 0;
};

}  // namespace

std::unique_ptr<ControlView> MakeListView(wxWindow* parent, afx::Control& model, PageContext& context) {
    return std::make_unique<ListView>(parent, model, context);
}

}  // namespace wxui
