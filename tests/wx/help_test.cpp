// Help: F1 and the Help button hand the manual, set as a web page at build time, to the desktop's
// opener (here a stand-in on the PATH that writes down what it was given); without an opener the
// notice bar says why nothing opened.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui_input.h"
#include "module_sheet.h"
#include "service/sim_backend.h"
#include "user_manual.h"
#include "wxui/notice_bar.h"

namespace {

namespace fs = std::filesystem;

class HelpTest : public ModuleSheetTest {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("netpages-help-test-" + std::to_string(getpid()));
        fs::create_directories(m_folder / "bin");
        const fs::path opener = m_folder / "bin" / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << Opened().string() << "'\n";
        fs::permissions(opener, fs::perms::owner_all);
        m_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    }
    void TearDown() override {
        setenv("PATH", m_path.c_str(), 1);
        ModuleSheetTest::TearDown();
        fs::remove_all(m_folder);
    }
    fs::path Opened() const { return m_folder / "opened"; }
    std::string OpenedText() const {
        std::ifstream in(Opened());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The stand-in first on the PATH, or a PATH of a folder without any opener.
    void UseOpener(bool present) {
        fs::create_directories(m_folder / "empty");
        const std::string path = present ? (m_folder / "bin").string() + ":" + m_path : (m_folder / "empty").string();
        setenv("PATH", path.c_str(), 1);
    }

    fs::path m_folder;
    std::string m_path;
};

TEST_F(HelpTest, F1AndTheHelpButtonOpenTheManualThroughTheDesktopsOpener) {
    ASSERT_TRUE(fs::is_regular_file(UserManualPath())) << UserManualPath();
    UseOpener(true);
    OpenSheet(service::CreateSimBackend());
    wxWindow* help = m_window->FindWindow(wxID_HELP);
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->IsEnabled());
    EXPECT_EQ(help->GetLabel(), std::getenv("NETPAGES_TEST_LANGUAGE") ? wxString("Help") : wxString::FromUTF8("帮助"));

    const std::string url = "file://" + UserManualPath() + "\n";
    gui::Press(WXK_F1);
    EXPECT_TRUE(gui::PumpUntil([&] { return OpenedText() == url; })) << OpenedText();
    gui::Click(*help);
    EXPECT_TRUE(gui::PumpUntil([&] { return OpenedText() == url + url; })) << OpenedText();
    EXPECT_FALSE(m_window->Notice().Telling());
}

TEST_F(HelpTest, WithoutAnOpenerTheNoticeBarSaysWhyNothingOpened) {
    UseOpener(false);
    OpenSheet(service::CreateSimBackend());
    gui::Press(WXK_F1);
    EXPECT_TRUE(gui::PumpUntil([&] { return m_window->Notice().Telling(); }));
    EXPECT_EQ(m_window->Notice().Text(), wxString::FromUTF8("Help: xdg-open could not be started to show " + UserManualPath()));
}

}  // namespace
