#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "afx/module_path.h"
#include "counting_backend.h"
#include "desktop_environment.h"
#include "headless/headless_window_system.h"
#include "localization/module_state.h"
#include "plugin/module_lifecycle.h"
#include "plugin/page_list.h"
#include "resources/embedded_resources.h"

namespace {

// Pages that note their construction and destruction in one shared log.
std::vector<std::string>* g_log = nullptr;

// The destructor writes to the log as well, so g_log must stay set until the last of these pages
// is gone.
class LoggedPage : public CPropertyPage {
public:
    explicit LoggedPage(int position) : CPropertyPage(13027), m_position(position) { g_log->push_back("new " + std::to_string(position)); }
    ~LoggedPage() override { g_log->push_back("delete " + std::to_string(m_position)); }

private:
    int m_position;
};

class PageListTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log = &m_log;
        // Without a language setting the pages speak the locale's language: here the module's own.
        DesktopEnvironment::Locale({{"LANG", "zh_CN.UTF-8"}});
        setenv("XDG_CONFIG_HOME", "/nonexistent", 1);
        service::InstallBackend(std::make_unique<CountingBackend>(m_counts));
        ASSERT_TRUE(plugin::ModuleAttach(&m_resources));
    }
    void TearDown() override {
        plugin::SetPageFactory({});
        DeletePages();
        plugin::ModuleDetach();
        service::InstallBackend(nullptr);
        g_log = nullptr;
    }
    void DeletePages() {
        for (POSITION pos = m_pages.GetHeadPosition(); pos;) delete static_cast<CPropertyPage*>(m_pages.GetNext(pos));
        m_pages.RemoveAll();
    }
    void FailAt(int failing) {
        plugin::SetPageFactory([failing](int position) -> CPropertyPage* {
            return position == failing ? nullptr : new LoggedPage(position);
        });
    }

    DesktopEnvironment m_environment;
    headless::HeadlessWindowSystem m_windows;
    const afx::ResourceSet m_resources{kNetpagesResources, kNetpagesResourceCount};
    ServiceCounts m_counts;
    std::vector<std::string> m_log;
    CPtrList m_pages;
};

TEST_F(PageListTest, APageThatCannotBeCreatedLeavesTheHostsListAndTheServiceAlone) {
    struct Case { int failing; std::vector<std::string> log; };
    // With page 2 failing, pages 0 and 1 exist already and are deleted in the order they were
    // built. With page 1 failing, page 2 is not even tried.
    const Case cases[] = {
        {1, {"new 0", "delete 0"}},
        {2, {"new 0", "new 1", "delete 0", "delete 1"}},
    };
    for (const Case& c : cases) {
        m_log.clear();
        FailAt(c.failing);
        // An arbitrary address stands for an entry the host had before the call; it must survive
        // the failure in its place.
        void* hostsOwn = &m_log;
        m_pages.AddTail(hostsOwn);
        EXPECT_EQ(plugin::GetPropPageList(&m_pages), -1);
        EXPECT_EQ(m_log, c.log) << "page " << c.failing << " failing";
        ASSERT_EQ(m_pages.GetCount(), 1);
        EXPECT_EQ(m_pages.GetAt(0), hostsOwn);
        // That entry is no page, so it has to leave the list before DeletePages could delete it as
        // one.
        m_pages.RemoveAll();
    }
    // A failed hand-over ends without opening the service, so there is nothing for the host to
    // undo.
    EXPECT_EQ(m_counts.opened, 0);
}

TEST_F(PageListTest, PagesComeInTheirOrderWithTitlesIconsAndNoHelp) {
    ASSERT_EQ(plugin::GetPropPageList(&m_pages), 0);
    ASSERT_EQ(m_pages.GetCount(), 3);
    const struct { UINT tmpl; const char16_t* title; const char* icon; } expected[] = {
        {13027, u"网络配置", "icon 13038"},
        {13033, u"网络配置::网络连接状态", "icon 13039"},
        {13028, u"网络配置::Windows 防火墙", "icon 13041"},
    };
    for (int i = 0; i < 3; ++i) {
        const auto* page = static_cast<CPropertyPage*>(m_pages.GetAt(i));
        EXPECT_EQ(page->m_psp.pszTemplate, expected[i].tmpl);
        EXPECT_EQ(CString(page->m_psp.pszTitle), expected[i].title);
        // The mask takes in the help flag and the result lacks it, so this checks that two flags
        // are set and the third is not.
        EXPECT_EQ(page->m_psp.dwFlags & (PSP_HASHELP | PSP_USEHICON | PSP_USETITLE), PSP_USEHICON | PSP_USETITLE);
        ASSERT_NE(page->m_psp.hIcon, nullptr);
        EXPECT_EQ(page->m_psp.hIcon->source, expected[i].icon);
    }
    EXPECT_EQ(m_counts.commands, 0) << "constructing pages sends no command";
}

// Every descriptor keeps its own title: a later hand-over looks the titles up again and replaces
// the module-wide title strings, which must not pull the text from under earlier pages.
TEST_F(PageListTest, EveryPageKeepsItsTitleThroughLaterHandOvers) {
    namespace fs = std::filesystem;
    const fs::path settings = fs::temp_directory_path() / ("netpages-titles-" + std::to_string(::getpid()) + ".ini");
    afx::SetHostExecutablePath(FromUtf8((fs::path(NETPAGES_MODULE_PATH).parent_path() / "netpages-host").string()));
    setenv("NETPAGES_REGISTRY", settings.c_str(), 1);
    const struct { const char* language; std::vector<CString> titles; } cases[] = {
        {"", {u"网络配置", u"网络配置::网络连接状态", u"网络配置::Windows 防火墙"}},
        {"English", {u"Network configuration", u"Network configuration::Network connection status",
                     u"Network configuration::Firewall"}},
    };
    for (const auto& c : cases) {
        std::ofstream(settings) << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Telvix]\nLanguage=" << c.language << "\n";
        // SetUp has attached the module with other settings. Detaching, clearing the path and
        // attaching again makes it read the language just written.
        plugin::ModuleDetach();
        g_strLanguageFile.Empty();
        ASSERT_TRUE(plugin::ModuleAttach(&m_resources));
        // Three calls append three pages each, giving nine. Page i has title i % 3, so page 7,
        // from the third call, has title 1.
        for (int call = 0; call < 3; ++call) ASSERT_EQ(plugin::GetPropPageList(&m_pages), 0);
        ASSERT_EQ(m_pages.GetCount(), 9);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(CString(static_cast<CPropertyPage*>(m_pages.GetAt(i))->m_psp.pszTitle), c.titles[i % 3])
                << c.language << " page " << i;
        EXPECT_EQ(g_strMonitorTitle, c.titles[1]) << "the module-wide title holds the one looked up last";
        DeletePages();
    }
    unsetenv("NETPAGES_REGISTRY");
    afx::SetHostExecutablePath(CString());
    fs::remove(settings);
}

TEST_F(PageListTest, EveryHandOverOpensTheServiceAndDetachClosesItOnce) {
    EXPECT_EQ(plugin::GetPropPageList(&m_pages), 0);
    EXPECT_EQ(plugin::GetPropPageList(&m_pages), 0);
    EXPECT_EQ(plugin::InitModelInterfaceDLL(), 1);
    EXPECT_EQ(m_pages.GetCount(), 6);
    // Two hand-overs and one explicit call make three openings; the detach below answers them with
    // one close.
    EXPECT_EQ(m_counts.opened, 3);
    DeletePages();
    plugin::ModuleDetach();
    EXPECT_EQ(m_counts.closed, 1);
    // TearDown detaches once more, so the module is attached again for it.
    ASSERT_TRUE(plugin::ModuleAttach(&m_resources));
}

// The close does not depend on a count of openings: detaching sends it even when no page was ever
// handed over.
TEST_F(PageListTest, DetachWithoutAnyOpeningStillClosesTheServiceOnce) {
    plugin::ModuleDetach();
    EXPECT_EQ(m_counts.opened, 0);
    EXPECT_EQ(m_counts.closed, 1);
    ASSERT_TRUE(plugin::ModuleAttach(&m_resources));
}

}  // namespace
