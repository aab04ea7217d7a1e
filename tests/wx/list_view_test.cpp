// The connection list as a person works with it, with real input: keys that select, sorting by
// a column's title kept across refreshes, the filter box, a dragged column width that the page's
// refresh leaves alone, and the selected rows copied with their titles. The model keeps its own
// order.
#include <gmock/gmock.h>

#include <wx/clipbrd.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "gui_input.h"
#include "module_sheet.h"
#include "resources/resource_ids.h"
#include "service/sim_backend.h"
#include "wxui/list_export_table.h"

namespace {

constexpr int kMonitorPage = 1;

class ConnectionListTest : public ModuleSheetTest {
protected:
    void SetUp() override {
        OpenSheet(service::CreateSimBackend());
        ClickTab(kMonitorPage);
        ASSERT_TRUE(gui::PumpUntil([this] { return Model(IDC_MONITOR_CONNECTION_LIST).rows.size() > 5; }));
    }
    wxListCtrl& List() const { return static_cast<wxListCtrl&>(Window(IDC_MONITOR_CONNECTION_LIST)); }
    const afx::Control& ListModel() const { return Model(IDC_MONITOR_CONNECTION_LIST); }
    std::vector<int> Selected() const {
        std::vector<int> rows;
        for (size_t i = 0; i < ListModel().rows.size(); ++i)
            if (ListModel().rows[i].selected) rows.push_back(static_cast<int>(i));
        return rows;
    }
    // A click on a column's title.
    void ClickTitle(int column) {
        int x = 0;
        for (int i = 0; i < column; ++i) x += List().GetColumnWidth(i);
        gui::ClickAt(List(), wxPoint(x + List().GetColumnWidth(column) / 2, 8));
    }
    // The text field right above the list.
    wxTextCtrl& FilterBox() const {
        for (wxWindow* child : List().GetParent()->GetChildren())
            if (child->IsKindOf(wxCLASSINFO(wxTextCtrl)) && child->GetRect().GetBottom() < List().GetRect().GetTop() &&
                child->GetRect().x == List().GetRect().x)
                return static_cast<wxTextCtrl&>(*child);
        throw std::runtime_error("no filter box");
    }
    // The process and address cells of the rows shown.
    std::vector<std::string> ShownRows() const {
        std::vector<std::string> rows;
        for (int i = 0; i < List().GetItemCount(); ++i)
            rows.push_back((List().GetItemText(i, 1) + " " + List().GetItemText(i, 2) + " " + List().GetItemText(i, 3)).ToStdString());
        return rows;
    }
    std::string ModelRowText(int row) const {
        const auto& cells = ListModel().rows[static_cast<size_t>(row)].cells;
        return ToUtf8(cells[1]) + " " + ToUtf8(cells[2]) + " " + ToUtf8(cells[3]);
    }
    // The list's column with the view's title; -1 for none.
    int ViewColumn(wxui::ViewColumn column) const {
        const wxString title = wxString::FromUTF8(ToUtf8(wxui::ViewColumnTitle(column)));
        for (int i = 0; i < List().GetColumnCount(); ++i) {
            wxListItem item;
            item.SetMask(wxLIST_MASK_TEXT);
            List().GetColumn(i, item);
            if (item.GetText() == title) return i;
        }
        return -1;
    }
    // The page rewrites its rows, as its timer does: the check box's click refreshes the list.
    void Refresh() {
        gui::Click(Window(IDC_MONITOR_SHOW_LOCAL));
        gui::Pump(300);
    }
};

TEST_F(ConnectionListTest, KeysSelectRowsAsTheyMoveAndShiftAndCtrlAExtend) {
    gui::ClickRowText(List(), 0);
    ASSERT_THAT(Selected(), testing::ElementsAre(0));
    gui::Press(WXK_DOWN);
    EXPECT_THAT(Selected(), testing::ElementsAre(1));
    gui::Press(WXK_DOWN, wxMOD_SHIFT);
    gui::Press(WXK_DOWN, wxMOD_SHIFT);
    EXPECT_THAT(Selected(), testing::ElementsAre(1, 2, 3));
    EXPECT_EQ(List().GetSelectedItemCount(), 3);
    gui::Press(WXK_END);
    EXPECT_THAT(Selected(), testing::ElementsAre(static_cast<int>(ListModel().rows.size()) - 1));
    gui::Press('A', wxMOD_CONTROL);
    EXPECT_EQ(Selected().size(), ListModel().rows.size());
    gui::Press(WXK_HOME);
    EXPECT_THAT(Selected(), testing::ElementsAre(0));
}

TEST_F(ConnectionListTest, ATitleClickSortsTheViewOnlyAndTheSortOutlivesARefresh) {
    const CString firstModelProcess = ListModel().rows[0].cells[1];
    ClickTitle(1);  // Process
    const auto shownColumn = [this](int column) {
        std::vector<std::string> cells;
        for (int i = 0; i < List().GetItemCount(); ++i) cells.push_back(List().GetItemText(i, column).Lower().ToStdString());
        return cells;
    };
    std::vector<std::string> processes = shownColumn(1);
    EXPECT_TRUE(std::is_sorted(processes.begin(), processes.end()));
    EXPECT_EQ(ListModel().rows[0].cells[1], firstModelProcess) << "the model keeps its order";
    SaveArtifact("connections-sorted");

    ClickTitle(1);
    processes = shownColumn(1);
    EXPECT_TRUE(std::is_sorted(processes.rbegin(), processes.rend()));
    Refresh();
    processes = shownColumn(1);
    EXPECT_TRUE(std::is_sorted(processes.rbegin(), processes.rend())) << "still sorted after the refresh";

    // A click on a shown row selects the model row it shows.
    const std::string shown = List().GetItemText(0, 2).ToStdString();
    gui::ClickRowText(List(), 0);
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_EQ(ToUtf8(ListModel().rows[static_cast<size_t>(Selected()[0])].cells[2]), shown);
}

TEST_F(ConnectionListTest, TheFilterBoxShowsOnlyMatchingRowsAndInputActsOnTheModelRowsShown) {
    EXPECT_LE(FilterBox().GetRect().GetBottom(), List().GetRect().GetTop()) << "the box sits above the list";
    const size_t modelRows = ListModel().rows.size();
    gui::Click(FilterBox());
    gui::Type("SSHD");
    ASSERT_TRUE(gui::PumpUntil([this] { return List().GetItemCount() > 0 && List().GetItemCount() < static_cast<int>(ListModel().rows.size()); }));
    for (const std::string& row : ShownRows()) EXPECT_NE(row.find("sshd"), std::string::npos) << row;
    SaveArtifact("connections-filtered");
    EXPECT_EQ(ListModel().rows.size(), modelRows) << "the model keeps its rows";

    // A click and the keys select the model rows that the shown rows show.
    gui::ClickRowText(List(), 0);
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_EQ(ModelRowText(Selected()[0]), ShownRows()[0]);
    gui::Press(WXK_DOWN);
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_EQ(ModelRowText(Selected()[0]), ShownRows()[1]);
    EXPECT_EQ(List().GetItemState(1, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    EXPECT_EQ(List().GetSelectedItemCount(), 1);

    Refresh();
    for (const std::string& row : ShownRows()) EXPECT_NE(row.find("sshd"), std::string::npos) << "after a refresh: " << row;

    // A port; then the box emptied shows every row again.
    gui::Click(FilterBox());
    gui::Press('A', wxMOD_CONTROL);
    gui::Type(":443");
    ASSERT_TRUE(gui::PumpUntil([this] { return !ShownRows().empty() && ShownRows()[0].find(":443") != std::string::npos; }));
    for (const std::string& row : ShownRows()) EXPECT_NE(row.find(":443"), std::string::npos) << row;
    gui::Press('A', wxMOD_CONTROL);
    gui::Press(WXK_BACK);
    EXPECT_TRUE(gui::PumpUntil([this] { return List().GetItemCount() == static_cast<int>(ListModel().rows.size()); }));
}

// The box is on the way of Tab from the adapter list to the connection list; Escape and Enter
// in it act as in the rest of the page: Escape closes the sheet, Enter presses nothing (the page
// has no button for the list) and leaves the sheet open.
TEST_F(ConnectionListTest, TheFilterBoxIsInTheTabOrderAndLeavesEscapeAndEnterToTheSheet) {
    gui::Click(FilterBox());
    ASSERT_EQ(wxWindow::FindFocus(), &FilterBox());
    gui::Press(WXK_TAB, wxMOD_SHIFT);  // to the adapter list
    EXPECT_NE(wxWindow::FindFocus(), &FilterBox());
    gui::Press(WXK_TAB);
    EXPECT_EQ(wxWindow::FindFocus(), &FilterBox());
    gui::Press(WXK_TAB);
    gui::Press(WXK_DOWN);
    EXPECT_EQ(Selected().size(), 1u) << "the rows have the focus";
    gui::Click(FilterBox());
    gui::Type("tcp");
    gui::Press(WXK_RETURN);
    gui::Pump(300);
    ASSERT_TRUE(m_window);
    EXPECT_EQ(wxWindow::FindFocus(), &FilterBox());
    gui::Press(WXK_ESCAPE);
    EXPECT_TRUE(gui::PumpUntil([this] { return !m_window; }));
}

// Local connections shown and hidden again: the rows that come are highlighted, those that go
// stay greyed where they were for a moment.
TEST_F(ConnectionListTest, RowsThatComeAreHighlightedAndRowsThatGoFade) {
    const int before = List().GetItemCount();
    const wxColour normal = List().GetItemTextColour(0);
    Refresh();  // local connections on
    const int with = static_cast<int>(ListModel().rows.size());
    ASSERT_GT(with, before);
    int highlighted = 0;
    for (int i = 0; i < List().GetItemCount(); ++i) highlighted += List().GetItemBackgroundColour(i).IsOk();
    EXPECT_EQ(highlighted, with - before);
    SaveArtifact("connections-new-rows");

    ASSERT_TRUE(gui::PumpUntil([&] { return !List().GetItemBackgroundColour(List().GetItemCount() - 1).IsOk(); }, 5000));
    List().EnsureVisible(List().GetItemCount() - 1);
    gui::Pump(200);
    Refresh();  // and off again
    ASSERT_EQ(static_cast<int>(ListModel().rows.size()), before);
    int greyed = 0;
    for (int i = 0; i < List().GetItemCount(); ++i) greyed += List().GetItemTextColour(i).IsOk() && List().GetItemTextColour(i) != normal;
    EXPECT_GT(greyed, 0);
    EXPECT_EQ(List().GetItemCount(), before + greyed);
    // A connection that went keeps its totals while it shows.
    const int downloaded = ViewColumn(wxui::kDownloadedColumn);
    ASSERT_GE(downloaded, 0);
    for (int i = 0; i < List().GetItemCount(); ++i)
        if (List().GetItemTextColour(i).IsOk() && List().GetItemTextColour(i) != normal) {
            EXPECT_NE(List().GetItemText(i, downloaded), "") << i;
        }
    SaveArtifact("connections-gone-rows");
    EXPECT_TRUE(gui::PumpUntil([&] { return List().GetItemCount() == before; }, 4000));
}

TEST_F(ConnectionListTest, ADraggedWidthStaysThroughRefreshes) {
    const int before = List().GetColumnWidth(2);
    int border = 0;
    for (int i = 0; i <= 2; ++i) border += List().GetColumnWidth(i);
    gui::Drag(List(), wxPoint(border - 1, 8), wxPoint(border + 60, 8));
    gui::Pump(200);
    const int dragged = List().GetColumnWidth(2);
    ASSERT_GT(dragged, before + 30);
    Refresh();
    EXPECT_EQ(List().GetColumnWidth(2), dragged);
}

TEST_F(ConnectionListTest, CtrlCAndTheContextMenuCopyTheSelectedRowsWithTheTitles) {
    gui::ClickRowText(List(), 0);
    gui::Press(WXK_DOWN, wxMOD_SHIFT);
    gui::Press('C', wxMOD_CONTROL);
    wxTextDataObject copied;
    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_TRUE(wxTheClipboard->GetData(copied));
    wxTheClipboard->Close();
    const wxArrayString lines = wxSplit(copied.GetText(), '\n', '\0');
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(wxSplit(lines[0], '\t', '\0').size(), ListModel().columns.size());
    EXPECT_EQ(lines[0].BeforeFirst('\t'), wxString::FromUTF8(ToUtf8(ListModel().columns[0].title)));
    EXPECT_EQ(wxSplit(lines[1], '\t', '\0')[2], wxString::FromUTF8(ToUtf8(ListModel().rows[0].cells[2])));
    EXPECT_EQ(wxSplit(lines[2], '\t', '\0')[2], wxString::FromUTF8(ToUtf8(ListModel().rows[1].cells[2])));

    if (wxTheClipboard->Open()) {
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
    }
    wxRect row;
    List().GetItemRect(0, row);
    // The menu runs its own loop: its item is chosen from inside it.
    wxTimer choosing;
    choosing.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        wxUIActionSimulator input;
        input.Char(WXK_DOWN);
        input.Char(WXK_RETURN);
    });
    choosing.StartOnce(400);
    gui::RightClickAt(List(), wxPoint(row.x + 90, row.y + row.height / 2));
    gui::Pump(300);
    wxTextDataObject fromMenu;
    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_TRUE(wxTheClipboard->GetData(fromMenu));
    wxTheClipboard->Close();
    EXPECT_EQ(fromMenu.GetText(), copied.GetText());
}

// What the view adds for connections: history and totals after the rates, the selected row's
// history below the list, one row per program from the context menu, and the rows as shown
// exported with Ctrl+S through the file dialog.
TEST_F(ConnectionListTest, RowsKeepTheirHistoryGroupByProgramAndExportAsShown) {
    const int history = ViewColumn(wxui::kHistoryColumn), downloaded = ViewColumn(wxui::kDownloadedColumn);
    ASSERT_EQ(history, 7) << "right after the upload rate";
    ASSERT_EQ(downloaded, 8);
    EXPECT_EQ(List().GetColumnCount(), static_cast<int>(ListModel().columns.size()) + 3);
    // A row with traffic: its total grows with the next rate update, its sparkline shows.
    int busy = -1;
    for (int i = 0; i < List().GetItemCount() && busy < 0; ++i)
        if (!ListModel().rows[static_cast<size_t>(i)].cells[5].IsEmpty()) busy = i;
    ASSERT_GE(busy, 0);
    ASSERT_TRUE(gui::PumpUntil([&] { return List().GetItemText(busy, downloaded) != "0 B"; }, 10000));
    EXPECT_NE(List().GetItemText(busy, history).Trim(), "");
    gui::ClickRowText(List(), busy);
    gui::Pump(300);
    SaveArtifact("connections-history");

    // Grouped: one row per program, opened by a click.
    std::set<std::string> programs;
    for (const afx::ListRow& row : ListModel().rows) programs.insert(ToUtf8(row.cells[1]) + "\t" + ToUtf8(row.cells[7]));
    wxRect row;
    List().GetItemRect(busy, row);
    wxTimer choosing;
    choosing.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        wxUIActionSimulator input;
        input.Char(WXK_DOWN);
        input.Char(WXK_DOWN);
        input.Char(WXK_RETURN);
    });
    choosing.StartOnce(400);
    gui::RightClickAt(List(), wxPoint(row.x + 90, row.y + row.height / 2));
    gui::Pump(300);
    ASSERT_EQ(List().GetItemCount(), static_cast<int>(programs.size()));
    EXPECT_TRUE(List().GetItemText(0, 0).StartsWith(L"\u25B8 "));
    const long count = std::stol(List().GetItemText(0, 0).AfterFirst(' ').ToStdString());
    gui::ClickRowText(List(), 0);
    EXPECT_EQ(List().GetItemCount(), static_cast<int>(programs.size() + count));
    EXPECT_TRUE(List().GetItemText(0, 0).StartsWith(L"\u25BE "));
    EXPECT_EQ(List().GetItemText(1, 1), List().GetItemText(0, 1));
    SaveArtifact("connections-grouped");

    // Exported as shown.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("list_view_test." + std::to_string(getpid()) + ".json");
    wxTimer typing;
    typing.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!m_windows.OpenDialog() || !m_windows.OpenDialog()->IsShownOnScreen()) return;
        typing.Stop();
        gui::Press('A', wxMOD_CONTROL);
        gui::Type(file.string());
        gui::Pump(300);
        gui::Press(WXK_RETURN);
    });
    typing.Start(200);
    gui::ClickRowText(List(), 1);
    gui::Pump(100);
    const size_t shown = static_cast<size_t>(List().GetItemCount());
    const std::string local = List().GetItemText(1, 2).ToStdString();
    gui::Press('S', wxMOD_CONTROL);
    ASSERT_TRUE(gui::PumpUntil([&] { return std::filesystem::exists(file); }, 10000));
    std::ifstream in(file);
    const nlohmann::json exported = nlohmann::json::parse(in);
    std::filesystem::remove(file);
    EXPECT_EQ(exported["grouped"], true);
    ASSERT_EQ(exported["rows"].size(), shown);
    EXPECT_EQ(exported["rows"][0]["program"], true);
    EXPECT_EQ(exported["rows"][0]["cells"][0], std::to_string(count));
    EXPECT_EQ(exported["rows"][1]["program"], false);
    EXPECT_EQ(exported["rows"][1]["cells"][2], local);
    // The page's columns and the totals, no sparkline.
    EXPECT_EQ(exported["columns"].size(), ListModel().columns.size() + 2);

    // Ungrouped again: every connection, as before.
    choosing.StartOnce(400);
    List().GetItemRect(1, row);
    gui::RightClickAt(List(), wxPoint(row.x + 90, row.y + row.height / 2));
    gui::Pump(300);
    EXPECT_EQ(List().GetItemCount(), static_cast<int>(ListModel().rows.size()));
    EXPECT_EQ(List().GetItemText(0, 0), "TCP");
}

}  // namespace
