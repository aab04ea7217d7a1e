// The control model: the one truth about every control of a page's window. The control classes
// (controls.h) change it; a window system draws it; input (input.h) reaches the page through it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/cstring.h"
#include "afx/icons.h"
#include "afx/resources.h"
#include "afx/types.h"

class CWnd;
class CPropertyPage;
class CImageList;

namespace afx {

struct FontSpec {
    int height = 0, width = 0, weight = 0;
    int charSet = 0, pitchAndFamily = 0;
    bool italic = false, underline = false, strikeOut = false;
    CString face;
};

struct ListColumn {
    CString title;
    int format = LVCFMT_LEFT;
    int width = 0;  // pixels
};

struct ListRow {
    std::vector<CString> cells;  // one per column at least; missing cells read as empty
    int image = -1;
    DWORD_PTR data = 0;
    bool checked = false;
    bool selected = false;
    // Given by the list whenever a cell's text may have changed, from a count of its own that never
    // goes back, so that a view can tell the rows whose cells it has read already; 0: never given,
    // the cells to be read again each time.
    uint64_t cellsStamp = 0;
};

// What changed, so that a view can repaint only that.
enum class Change { Text, State, Entries, Selection, Columns, Rows, Cells, Images, Redraw, Focus, Font };

struct Control {
    const ControlTemplate* tmpl = nullptr;
    int id = -1;
    ControlKind kind = ControlKind::Static;
    CString text;
    bool enabled = true;
    bool visible = true;
    int check = BST_UNCHECKED;            // check boxes and radios
    std::vector<CString> entries;         // combo box
    int curSel = -1;                      // combo box
    std::array<int, 4> fields{-1, -1, -1, -1};  // IP address control; -1 = blank field
    int focusField = -1;                  // IP address control field that has the focus
    std::vector<ListColumn> columns;      // list view
    std::vector<ListRow> rows;            // list view
    uint64_t lastCellsStamp = 0;          // list view: the last stamp given to a row
    DWORD extendedStyle = 0;              // list view
    CImageList* smallImages = nullptr;    // list view
    int redrawSuspended = 0;              // SetRedraw(FALSE) nesting
    int selectedColumn = -1;              // list view
    int topRow = 0;                       // list view: first row scrolled into view
    int focusedRow = -1;                  // list view: the row with the focus rectangle
    int anchorRow = -1;                   // list view: where Shift extends the selection from
    int shownRow = -1;                    // list view: the row EnsureVisible brought into view last
    unsigned showRowRequests = 0;         // list view: EnsureVisible calls, so a view sees each one
    HICON picture = nullptr;              // icon and bitmap statics
    const FontSpec* font = nullptr;       // null: the dialog's font
    CWnd* wrapper = nullptr;              // the control object GetDlgItem hands out

    void StampCells(ListRow& row) { row.cellsStamp = ++lastCellsStamp; }
    bool IsBlankAddress() const { return fields[0] < 0 && fields[1] < 0 && fields[2] < 0 && fields[3] < 0; }
};

class ModelObserver {
public:
    virtual ~ModelObserver() = default;
    virtual void ControlChanged(Control& control, Change change) = 0;
};

// The window of one page: its controls, built from the dialog template.
class DialogModel {
public:
    DialogModel(const DialogTemplate& tmpl, CPropertyPage& page);
    ~DialogModel();
    DialogModel(const DialogModel&) = delete;
    DialogModel& operator=(const DialogModel&) = delete;

    const DialogTemplate& Template() const { return m_template; }
    CPropertyPage& Page() const { return m_page; }
    std::vector<std::unique_ptr<Control>>& Controls() { return m_controls; }
    Control* Find(int id);

    int FocusId() const { return m_focusId; }
    void SetFocusId(int id);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }

    void SetObserver(ModelObserver* observer) { m_observer = observer; }
    void Changed(Control& control, Change change);

    // The radios of the group that starts at firstId, in template order.
    std::vector<Control*> RadioGroup(int firstId);

private:
    const DialogTemplate& m_template;
    CPropertyPage& m_page;
    std::vector<std::unique_ptr<Control>> m_controls;
    std::vector<std::unique_ptr<CWnd>> m_wrappers;
    int m_focusId = 0;
    bool m_visible = false;
    ModelObserver* m_observer = nullptr;
};

}  // namespace afx
