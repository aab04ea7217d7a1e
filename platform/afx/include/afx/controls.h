// The control classes the pages use. Each is a CWnd over one Control of the model; all state
// lives in the model, so any number of objects may view one control.
#pragma once

#include <deque>
#include <string_view>
#include <utility>
#include <vector>

#include "afx/control_model.h"
#include "afx/icons.h"
#include "afx/ptr_list.h"
#include "afx/wnd.h"

class CFont {
public:
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, LPCTSTR face);
    const afx::FontSpec* Created() const { return m_created ? &m_spec : nullptr; }  // null until created

private:
    afx::FontSpec m_spec;
    bool m_created = false;
};

class CImageList {
public:
    CImageList() = default;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    // Lists still showing it let go of it, so a page's image list may die before its window.
    ~CImageList();
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    int Add(HICON icon);     // index of the new image, -1 on failure
    BOOL Remove(int index);  // -1 removes all
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    HICON GetIcon(int index) const;
    int Width() const { return m_cx; }
    int Height() const { return m_cy; }
    // Lists that show this image list, told when images change.
    void AddUser(afx::Control* list, afx::DialogModel* owner);
    void RemoveUser(const afx::Control* list);

private:
    void Changed();
    std::deque<HICON> m_images;  // removing the first image, as a list emptied from the front does, costs no move
    int m_cx = 0, m_cy = 0;
    bool m_created = false;
    std::vector<std::pair<afx::Control*, afx::DialogModel*>> m_users;
};

class CButton : public CWnd {
public:
    void SetCheck(int check);
    int GetCheck() const;
};

class CEdit : public CWnd {};

class CStatic : public CWnd {
public:
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
};

class CComboBox : public CWnd {
public:
    int AddString(const CString& text);
    int DeleteString(UINT index);  // remaining count, or -1
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);  // -1 clears; returns the selection or -1
    void GetLBText(int index, CString& text) const;
};

class CIPAddressCtrl : public CWnd {
public:
    BOOL IsBlank() const;
    void ClearAddress();
    int GetAddress(BYTE& f0, BYTE& f1, BYTE& f2, BYTE& f3) const;  // number of non-blank fields
    void SetFieldFocus(int field);
};

class CHeaderCtrl {
public:
    explicit CHeaderCtrl(const afx::Control* list) : m_list(list) {}
    int GetItemCount() const { return static_cast<int>(m_list->columns.size()); }

private:
    const afx::Control* m_list;
};

class CListCtrl : public CWnd {
public:
    DWORD GetExtendedStyle() const;
    DWORD SetExtendedStyle(DWORD style);  // previous style
    CImageList* SetImageList(CImageList* images, int kind);

    int InsertColumn(int column, const CString& title, int format = LVCFMT_LEFT, int width = -1);
    BOOL DeleteColumn(int column);
    CHeaderCtrl* GetHeaderCtrl();
    BOOL SetColumnWidth(int column, int width);  // pixels, or LVSCW_AUTOSIZE(_USEHEADER)

    int GetItemCount() const;
    int InsertItem(int row, const CString& text, int image = -1);
    // Inserts count empty rows before row (at the end when row is past it) in one step, so that
    // adding many rows in front of others costs no more than moving those others once. The
    // position of the first new row, or -1.
    int InsertItems(int row, int count);
    BOOL DeleteItem(int row);
    BOOL DeleteAllItems();
    // Rows that fit below the header at once, by this list's own row geometry.
    int GetCountPerPage() const;
    BOOL SetItemText(int row, int column, const CString& text);
    BOOL SetItemText(int row, int column, CString&& text);  // moves the text into the cell
    CString GetItemText(int row, int column) const;
    // The cell's own text, not a copy, for lookups over many rows; an empty text for a cell the
    // row lacks. Valid until the row is changed.
    const CString& ItemTextRef(int row, int column) const;
    BOOL SetItemImage(int row, int image);
    int GetItemImage(int row) const;

    // Writes many cells of one row as SetItemText and SetItemImage do, the row checked once and
    // the view told once that cells changed, when the writer is made. Valid until rows are
    // inserted or deleted; the writer of a row that is not there writes nothing.
    class RowWriter {
    public:
        // False where the list has no such column.
        bool SetText(int column, std::u16string_view text) {
            if (column < 0 || column >= m_nColumns) return false;
            std::vector<CString>& cells = m_row->cells;
            if (static_cast<size_t>(column) < cells.size()) {
                // A rewritten list mostly writes what its cells hold already: compared first, such
                // a cell is only read, and its memory need not be written back.
                CString& cell = cells[static_cast<size_t>(column)];
                if (SameUnits(cell.str(), text)) return true;
                cell.SetString(text.data(), static_cast<int>(text.size()));
                m_list->StampCells(*m_row);
                return true;
            }
            CString copy(text);  // the text may be one of the row's cells, which growing moves
            cells.resize(static_cast<size_t>(column) + 1);
            cells[static_cast<size_t>(column)] = std::move(copy);
            m_list->StampCells(*m_row);
            return true;
        }
        bool SetText(int column, const CString& text) { return SetText(column, std::u16string_view(text.str())); }
        // The cell's text; empty for a cell the row lacks.
        std::u16string_view Text(int column) const {
            const bool held = m_row && column >= 0 && static_cast<size_t>(column) < m_row->cells.size();
            return held ? std::u16string_view(m_row->cells[static_cast<size_t>(column)].str()) : std::u16string_view();
        }
        void SetImage(int image) {
            if (m_row) m_row->image = image;
        }

    private:
        friend class CListCtrl;
        RowWriter(afx::Control* list, afx::ListRow* row, int columns) : m_list(list), m_row(row), m_nColumns(row ? columns : 0) {}
        afx::Control* m_list;
        afx::ListRow* m_row;
        int m_nColumns;  // that the row may have; column 0 is there before any column is inserted
    };
    RowWriter WriteRow(int row);
    // For a walk that reads or writes the rows in order, at each row: asks the processor for the
    // cells of a row some way ahead, and for the texts of the cells of a nearer one, which by then
    // are at hand. Each row's cells and each text are blocks of their own, which the walk would
    // otherwise wait for one after the other.
    void PrefetchAhead(int row) const;
    BOOL SetItemData(int row, DWORD_PTR data);
    DWORD_PTR GetItemData(int row) const;
    BOOL SetCheck(int row, BOOL checked = TRUE);
    BOOL GetCheck(int row) const;
    // LVIS_SELECTED and LVIS_FOCUSED; row -1 changes every row.
    BOOL SetItemState(int row, UINT state, UINT mask);
    UINT GetItemState(int row, UINT mask) const;
    int GetNextItem(int start, UINT flags) const;  // LVNI_SELECTED from start + 1
    BOOL EnsureVisible(int row, BOOL partialOk);
    void SetSelectedColumn(int column);
    void SetRedraw(BOOL redraw);
    void GetClientRect(CRect* rect) const;
    // Row under a point of the client area; flags tell the check box from the text.
    int HitTest(CPoint point, UINT* flags) const;

    // Geometry shared by HitTest and the input that synthesises click points.
    static constexpr int kHeaderHeight = 20;
    static constexpr int kRowHeight = 16;
    static constexpr int kCheckBoxRight = 16;

private:
    bool ValidRow(int row) const;
    bool ValidCell(int row, int column) const;
    CString* ExistingCell(int row, int column);  // null where the row is too short or the cell invalid
    CHeaderCtrl m_header{nullptr};
};
