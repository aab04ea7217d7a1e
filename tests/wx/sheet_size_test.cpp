// The sheet's size on the screen: on a screen with room for it every page shows whole without
// scroll bars; on a screen without room (SmallScreen runs on small displays of its own) the
// window fits the screen, OK and Cancel stay on it, and each page's lowest control comes into view
// as the person turns the mouse wheel. The fitting itself is checked on a table of screens.
#include <gmock/gmock.h>

#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/scrolwin.h>

#include "afx/input.h"
#include "gui_input.h"
#include "module_sheet.h"
#include "resources/resource_ids.h"
#include "service/sim_backend.h"
#include "wxui/page_view.h"
#include "wxui/screen_fit.h"

namespace {

const wxSize kScrollBars(12, 10);
const wxSize kSmallest(160, 120);

TEST(FitPagesToScreen, ScrollsOnlyWhereThePageDoesNotFitAndMakesRoomForTheScrollBars) {
    const wxSize page(700, 500), around(6, 100);
    const struct {
        wxSize screen;
        wxSize viewport;
        bool scrollsX, scrollsY;
    } cases[] = {
        {{1280, 1024}, {700, 500}, false, false},  // room to spare
        {{706, 600}, {700, 500}, false, false},    // exactly the room
        {{1024, 599}, {712, 499}, false, true},    // a pixel short: the vertical bar widens the window
        {{710, 580}, {704, 480}, true, true},      // no room for the vertical bar: both scroll
        {{650, 700}, {644, 510}, true, false},     // too narrow: the horizontal bar makes it taller
        {{650, 605}, {644, 505}, true, true},      // the horizontal bar does not fit below: both
        {{100, 100}, {160, 120}, true, true},      // a screen smaller than what is around the page
    };
    for (const auto& c : cases) {
        const wxui::PageViewport fit = wxui::FitPagesToScreen(page, around, c.screen, kScrollBars, kSmallest);
        EXPECT_EQ(fit.size, c.viewport) << c.screen.x << " x " << c.screen.y;
        EXPECT_EQ(fit.scrollsX, c.scrollsX) << c.screen.x << " x " << c.screen.y;
        EXPECT_EQ(fit.scrollsY, c.scrollsY) << c.screen.x << " x " << c.screen.y;
    }
}

class SheetSizeTest : public ModuleSheetTest {
protected:
    wxScrolledWindow& Frame(int page) const { return static_cast<wxScrolledWindow&>(*m_window->View(page).GetParent()); }
    static bool Scrolls(const wxScrolledWindow& frame, int orientation) {
        return frame.GetScrollRange(orientation) > frame.GetScrollThumb(orientation);
    }
    wxRect Screen() const {
        const int index = wxDisplay::GetFromWindow(m_window);
        return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    }
    // The visible control of the page shown whose bottom edge is lowest.
    wxWindow& LowestControl() const {
        wxWindow* lowest = nullptr;
        for (const auto& [control, window] : m_window->View(m_window->ActivePage()).ControlWindows())
            if (control->visible && (!lowest || window->GetRect().GetBottom() > lowest->GetRect().GetBottom())) lowest = window;
        return *lowest;
    }
    // What of the page the person sees, on the screen.
    wxRect Visible(int page) const {
        wxScrolledWindow& frame = Frame(page);
        return wxRect(frame.GetScreenPosition(), frame.GetClientSize()).Intersect(Screen());
    }
};

TEST_F(SheetSizeTest, OnAScreenWithRoomEveryPageShowsWholeWithoutScrollBars) {
    OpenSheet(service::CreateSimBackend());
    ASSERT_TRUE(Screen().Contains(m_window->GetScreenRect())) << "the test's screen has room for the sheet";
    wxSize largest;
    for (int page = 0; page < m_window->PageCount(); ++page) largest.IncTo(m_window->View(page).GetMinSize());
    for (int page = 0; page < m_window->PageCount(); ++page) {
        if (page > 0) ClickTab(page);
        EXPECT_FALSE(Scrolls(Frame(page), wxVERTICAL) || Scrolls(Frame(page), wxHORIZONTAL)) << "page " << page + 1;
        // No more room than the largest page needs: the window is as large as it always was.
        EXPECT_EQ(Frame(page).GetClientSize(), largest) << "page " << page + 1;
    }

    // The person makes the window smaller: the page scrolls, the buttons stay in the window.
    const wxSize whole = m_window->GetSize();
    m_window->SetSize(whole - wxSize(200, 200));
    EXPECT_TRUE(gui::PumpUntil([this] { return Scrolls(Frame(m_window->ActivePage()), wxVERTICAL); }));
    for (const int button : {wxID_CLOSE})
        EXPECT_TRUE(m_window->GetScreenRect().Contains(m_window->FindWindow(button)->GetScreenRect())) << button;
    SaveArtifact("sheet-made-smaller");
    m_window->SetSize(whole);
    EXPECT_TRUE(gui::PumpUntil([this] { return !Scrolls(Frame(m_window->ActivePage()), wxVERTICAL); }));
}

// The rule on the module's own templates: the lists and the texts beside nothing take the room,
// what is below a list moves down with its bottom, every other control stays.
TEST_F(SheetSizeTest, OnTheModulesTemplatesListsAndTextsTakeTheRoomWhatIsBelowAListMovesDown) {
    const auto stretchOf = [](unsigned dialog, unsigned id) {
        const afx::DialogTemplate& tmpl = *afx::FindDialogTemplate(dialog);
        const std::vector<wxui::Stretch> stretch = wxui::PageStretch(tmpl.controls);
        for (size_t i = 0; i < tmpl.controls.size(); ++i)
            if (tmpl.controls[i].id == static_cast<int>(id)) return stretch[i];
        ADD_FAILURE() << "no control " << id;
        return wxui::Stretch{};
    };
    const struct {
        unsigned dialog, id;
        bool right, down, moves;
    } cases[] = {
        {IDD_NETMONITOR, IDC_MONITOR_CONNECTION_LIST, true, true, false},
        {IDD_NETMONITOR, IDC_MONITOR_SHOW_LOCAL, false, false, true},
        {IDD_NETMONITOR, IDC_MONITOR_ADAPTER_LIST, false, false, false},
        {IDD_FIREWALL, IDC_FIREWALL_EXCEPTION_LIST, true, true, false},
        {IDD_FIREWALL, IDC_FIREWALL_ENABLE_NOTE, true, false, false},
        {IDD_FIREWALL, IDC_FIREWALL_DISABLE_NOTE, true, false, false},
        {IDD_FIREWALL, IDC_FIREWALL_GENERAL_GROUP, true, false, false},
        {IDD_FIREWALL, IDC_FIREWALL_EXCEPTIONS_GROUP, true, true, false},
        {IDD_FIREWALL, IDC_FIREWALL_DELETE, false, false, true},
        {IDD_FIREWALL, IDC_FIREWALL_PROGRAM_PATH, false, false, true},
        {IDD_FIREWALL, IDC_FIREWALL_ENABLE, false, false, false},
        {IDD_FIREWALL, 1, false, false, false},  // the General group's OK
        {IDD_IPCONFIG, IDC_IPCONFIG_ADAPTER_LIST, false, false, false},
        {IDD_IPCONFIG, IDC_IPCONFIG_ADAPTER_LABEL, false, false, false},  // the adapter box is to its right
        {IDD_IPCONFIG, IDC_IPCONFIG_PROPERTIES_GROUP, true, false, false},
        {IDD_IPCONFIG, IDC_IPCONFIG_SUBNET_MASK, false, false, false},
    };
    for (const auto& c : cases) {
        const wxui::Stretch stretch = stretchOf(c.dialog, c.id);
        EXPECT_EQ(stretch.growsRight, c.right) << c.dialog << "/" << c.id;
        EXPECT_EQ(stretch.growsDown, c.down) << c.dialog << "/" << c.id;
        EXPECT_EQ(stretch.movesDown, c.moves) << c.dialog << "/" << c.id;
    }
}

// Made larger than its pages, the window gives the room to the lists and texts; the other
// controls keep their places, and the model keeps the template's rectangles.
TEST_F(SheetSizeTest, AWindowMadeLargerGrowsTheListsAndTextsAndKeepsTheOtherControlsInPlace) {
    OpenSheet(service::CreateSimBackend());
    const wxSize more(240, 160);
    const wxSize whole = m_window->GetSize();
    struct Seen {
        unsigned id;
        wxRect before;
    };
    const auto rects = [this](std::initializer_list<unsigned> ids) {
        std::vector<Seen> seen;
        for (const unsigned id : ids) seen.push_back({id, Window(id).GetRect()});
        return seen;
    };
    ClickTab(1);
    const std::vector<Seen> monitor = rects({IDC_MONITOR_CONNECTION_LIST, IDC_MONITOR_SHOW_LOCAL, IDC_MONITOR_ADAPTER_LIST});
    m_window->SetSize(whole + more);
    ASSERT_TRUE(gui::PumpUntil([&] { return Window(IDC_MONITOR_CONNECTION_LIST).GetSize() == monitor[0].before.GetSize() + more; }))
        << "the connection list: " << Window(IDC_MONITOR_CONNECTION_LIST).GetSize().x << " x "
        << Window(IDC_MONITOR_CONNECTION_LIST).GetSize().y;
    EXPECT_EQ(Window(IDC_MONITOR_CONNECTION_LIST).GetPosition(), monitor[0].before.GetPosition());
    EXPECT_EQ(Window(IDC_MONITOR_SHOW_LOCAL).GetRect(), wxRect(monitor[1].before.GetPosition() + wxPoint(0, more.y), monitor[1].before.GetSize()));
    EXPECT_EQ(Window(IDC_MONITOR_ADAPTER_LIST).GetRect(), monitor[2].before);
    // The filter box above the list grows as wide with it.
    const wxWindow& list = Window(IDC_MONITOR_CONNECTION_LIST);
    const wxWindow* filter = nullptr;
    for (const wxWindow* child : list.GetParent()->GetChildren())
        if (child != &list && child->GetRect().GetBottom() < list.GetPosition().y && child->GetPosition().x == list.GetPosition().x &&
            child->GetRect().GetBottom() > list.GetPosition().y - 12)
            filter = child;
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->GetSize().x, list.GetSize().x);
    EXPECT_EQ(Model(IDC_MONITOR_CONNECTION_LIST).tmpl->height, 189) << "the model keeps the template";
    EXPECT_FALSE(Scrolls(Frame(1), wxVERTICAL) || Scrolls(Frame(1), wxHORIZONTAL));
    SaveArtifact("sheet-made-larger-monitor");

    // A page first shown in the larger window is made stretched: made smaller again, its list
    // and texts give back just the room, and what is below the list moves up by it.
    ClickTab(2);
    SaveArtifact("sheet-made-larger-firewall");
    const std::vector<Seen> firewall = rects({IDC_FIREWALL_EXCEPTION_LIST, IDC_FIREWALL_DISABLE_NOTE, IDC_FIREWALL_DELETE, 1});
    m_window->SetSize(whole);
    ASSERT_TRUE(gui::PumpUntil([&] { return Window(IDC_FIREWALL_DELETE).GetPosition().y == firewall[2].before.y - more.y; }));
    EXPECT_EQ(Window(IDC_FIREWALL_EXCEPTION_LIST).GetSize(), firewall[0].before.GetSize() - more);
    EXPECT_EQ(Window(IDC_FIREWALL_DISABLE_NOTE).GetSize(), firewall[1].before.GetSize() - wxSize(more.x, 0));
    EXPECT_EQ(Window(1).GetRect(), firewall[3].before);
}

// Runs on screens of 1024 x 600 and 800 x 480 (the tests wx_gui_small_screen and
// wx_gui_smaller_screen_english).
class SmallScreen : public SheetSizeTest {};

TEST_F(SmallScreen, TheSheetFitsTheScreenAndEveryPageScrollsToItsLowestControl) {
    OpenSheet(service::CreateSimBackend());
    const wxRect screen = Screen();
    EXPECT_TRUE(screen.Contains(m_window->GetScreenRect()));
    for (const int button : {wxID_CLOSE}) {
        wxWindow& shown = *m_window->FindWindow(button);
        EXPECT_TRUE(shown.IsShownOnScreen() && screen.Contains(shown.GetScreenRect())) << button;
    }
    for (int page = 0; page < m_window->PageCount(); ++page) {
        if (page > 0) ClickTab(page);
        wxScrolledWindow& frame = Frame(page);
        EXPECT_FALSE(Scrolls(frame, wxHORIZONTAL)) << "the screen is wide enough for page " << page + 1;
        wxWindow& lowest = LowestControl();
        gui::Wheel(frame, wxPoint(frame.GetClientSize().x - 4, frame.GetClientSize().y / 2), 10);
        EXPECT_TRUE(gui::PumpUntil([&] { return Visible(page).Contains(lowest.GetScreenRect()); })) << "page " << page + 1;
        SaveArtifact("screen-" + std::to_string(screen.width) + "x" + std::to_string(screen.height) + "-page-" +
                     std::to_string(page + 1));
    }

    // Back at the top, Tab on from the list to the controls below it: each one the focus reaches
    // comes into view.
    const int last = m_window->PageCount() - 1;
    wxScrolledWindow& frame = Frame(last);
    gui::Wheel(frame, wxPoint(frame.GetClientSize().x - 4, frame.GetClientSize().y / 2), -10);
    gui::ClickRowText(static_cast<wxListCtrl&>(Window(IDC_FIREWALL_EXCEPTION_LIST)), 0);
    for (int step = 0; step < 6; ++step) {
        gui::Press(WXK_TAB);
        EXPECT_TRUE(gui::PumpUntil([&] {
            const wxWindow* focus = wxWindow::FindFocus();
            return focus && Visible(last).Contains(focus->GetScreenRect());
        })) << "Tab " << step + 1;
    }
}

}  // namespace

namespace {

// A double click on a column's right divider fits the column to its longest cell (the
// exceptions' scope column is cut at its template width); a refresh keeps the fitted width.
TEST_F(SheetSizeTest, ADoubleClickOnAColumnDividerFitsTheColumnToItsCells) {
    OpenSheet(service::CreateSimBackend());
    ClickTab(2);
    auto& list = static_cast<wxListCtrl&>(Window(IDC_FIREWALL_EXCEPTION_LIST));
    const int column = 2;
    int longest = 0;
    for (int row = 0; row < list.GetItemCount(); ++row) longest = std::max(longest, list.GetTextExtent(list.GetItemText(row, column)).x);
    ASSERT_LT(list.GetColumnWidth(column), longest) << "the column starts cut";
    int divider = 0;
    for (int i = 0; i <= column; ++i) divider += list.GetColumnWidth(i);
    gui::DoubleClickAt(list, wxPoint(divider - 1, 8));
    EXPECT_TRUE(gui::PumpUntil([&] { return list.GetColumnWidth(column) >= longest; })) << list.GetColumnWidth(column) << " < " << longest;
    const int fitted = list.GetColumnWidth(column);
    afx::input::Click(ActivePage(), IDC_FIREWALL_ENABLE);  // the page rewrites its list
    gui::Pump(200);
    EXPECT_EQ(list.GetColumnWidth(column), fitted);
}

}  // namespace
