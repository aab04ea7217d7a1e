// No text of a control is clipped: every static, button, check box, radio, group box caption and
// column title of the three pages fits its rectangle, measured with the fonts the GUI uses, and
// the text of each drop-down box sits in its middle. The
// test runs once per language (NETPAGES_TEST_LANGUAGE names the one the settings choose) and
// keeps a picture of each page.
#include <gmock/gmock.h>

#include <cstdlib>

#include <wx/listctrl.h>

#include "gui_input.h"
#include "module_sheet.h"
#include "resources/resource_ids.h"
#include "service/sim_backend.h"
#include "text_fit.h"
#include "wxui/page_view.h"

namespace {

std::string Language() {
    const char* language = std::getenv("NETPAGES_TEST_LANGUAGE");
    return language && *language ? language : "Chinese";
}

bool HasText(afx::ControlKind kind) {
    using afx::ControlKind;
    return kind == ControlKind::Static || kind == ControlKind::Button || kind == ControlKind::CheckBox ||
           kind == ControlKind::Radio || kind == ControlKind::GroupBox;
}

class TextFit : public ModuleSheetTest {
protected:
    // Every clipped text of the page shown now, one line each.
    std::vector<std::string> Clipped() const {
        std::vector<std::string> clipped;
        for (const auto& [control, window] : m_window->View(m_window->ActivePage()).ControlWindows()) {
            if (!control->visible) continue;
            const std::string where = std::to_string(control->id) + " \"" + ToUtf8(control->text) + "\" ";
            if (HasText(control->kind) && !control->text.IsEmpty()) {
                if (const std::string wants = gui::TextClipping(*window); !wants.empty()) clipped.push_back(where + wants);
            } else if (control->kind == afx::ControlKind::ComboBox) {
                if (const std::string off = gui::ComboTextPlacement(*window); !off.empty()) clipped.push_back(where + off);
            } else if (control->kind == afx::ControlKind::ListView) {
                for (const std::string& column : gui::ColumnTitleClipping(static_cast<wxListCtrl&>(*window)))
                    clipped.push_back(where + column);
            }
        }
        return clipped;
    }
};

TEST_F(TextFit, NoTextIsClippedOnAnyPage) {
    OpenSheet(service::CreateSimBackend());
    const std::string language = Language();
    const bool english = language == "English";
    EXPECT_EQ(ToUtf8(CString(m_window->View(0).Page().m_psp.pszTitle)), english ? "Network configuration" : "网络配置")
        << "the settings choose " << language;
    for (int page = 0; page < m_window->PageCount(); ++page) {
        if (page > 0) ClickTab(page);
        ASSERT_EQ(m_window->ActivePage(), page);
        gui::Pump(300);
        SaveArtifact("text-" + language + "-page-" + std::to_string(page + 1));
        EXPECT_THAT(Clipped(), testing::IsEmpty()) << "page " << page + 1 << " in " << language;
        if (page == 0) {
            // Edit mode shows Cancel and gives the first button another caption.
            gui::Click(Window(IDOK));
            gui::Pump(200);
            EXPECT_THAT(Clipped(), testing::IsEmpty()) << "page 1 in edit mode in " << language;
            gui::Click(Window(IDCANCEL));
        }
    }
}

}  // namespace
