/*
 * Checks how a text is looked up: first in the language file that attaching the module selects
 * from the settings, then in the string resources, with a trace for each fallback. A test installs
 * its files and settings, attaches, and compares the returned texts and the debugger output. The
 * order matters, since attaching is what fills the module-wide language path. That path, the host
 * path and the output log outlive a single test, so the fixture resets them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "afx/debug_output.h"
#include "afx/module_path.h"
#include "localization/localized_text.h"
#include "plugin/module_lifecycle.h"
#include "localization/module_state.h"
#include "resources/embedded_resources.h"

namespace {

namespace fs = std::filesystem;

// A host installed in a folder of its own, with its settings file and language folders.
class LocalizedTextTest : public ::testing::Test {
protected:
    // The process id keeps folders of test programs running at the same time apart. The host
    // executable itself is never created; its path serves to locate the language folders beside
    // it.
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("netpages-language-" + std::to_string(::getpid()));
        fs::create_directories(m_root / "host");
        afx::SetHostExecutablePath(FromUtf8((m_root / "host" / "netpages-host").string()));
        setenv("NETPAGES_REGISTRY", (m_root / "registry.ini").c_str(), 1);
        g_strLanguageFile.Empty();
        afx::DebugOutput::Instance().Clear();
    }
    // Detaching comes before the paths and files it was set up with are taken away.
    void TearDown() override {
        plugin::ModuleDetach();
        g_strLanguageFile.Empty();
        afx::SetHostExecutablePath(CString());
        unsetenv("NETPAGES_REGISTRY");
        fs::remove_all(m_root);
    }
    void SetLanguage(const std::string& value) {
        std::ofstream(m_root / "registry.ini") << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Telvix]\nLanguage=" << value << "\n";
    }
    // A language file under folder (relative to the host's language folder) defining IDS_WFOK.
    fs::path InstallLanguage(const std::string& folder, const std::string& okText) {
        const fs::path dir = m_root / "host" / "file" / "Language" / folder;
        fs::create_directories(dir);
        std::ofstream(dir / "RuvOzezEZLanguage.xml")
            << "<LanguageFile><About><Name>Test</Name></About>"
            << "<Text><Key>IDS_WFOK</Key><Value>" << okText << "</Value></Text></LanguageFile>";
        return dir / "RuvOzezEZLanguage.xml";
    }
    void Attach() { ASSERT_TRUE(plugin::ModuleAttach(&m_resources)); }
    // Returns everything logged since SetUp cleared the output and clears nothing itself, so
    // expected traces add up over a test.
    static std::vector<std::string> Traces() {
        std::vector<std::string> traces;
        for (const CString& entry : afx::DebugOutput::Instance().Entries()) traces.push_back(ToUtf8(entry));
        return traces;
    }

    // Attaching takes the address of this set, so it is a member that lasts until after TearDown
    // has detached the module.
    const afx::ResourceSet m_resources{kNetpagesResources, kNetpagesResourceCount};
    fs::path m_root;
};

TEST_F(LocalizedTextTest, WithoutALanguageEveryLookupFallsBackAndTracesIt) {
    Attach();
    EXPECT_TRUE(g_strLanguageFile.IsEmpty());
    EXPECT_EQ(LoadLocalizedText(g_strLanguageFile, 13276, _T("IDS_WFOK")), _T("确定"));
    EXPECT_EQ(LoadLocalizedText(g_strLanguageFile, 13276, _T("IDS_WFOK")), _T("确定"));
    EXPECT_EQ(LoadLocalizedText(g_strLanguageFile, 13199, _T("IDS_NOWHERE")), _T(""));
    // The same lookup made twice traces twice. A trace is the key, the text fallen back to and the
    // notice; for the unknown key the text between them is empty.
    EXPECT_EQ(Traces(), (std::vector<std::string>{"IDS_WFOK确定(语言包没有定义这个语言)", "IDS_WFOK确定(语言包没有定义这个语言)",
                                                  "IDS_NOWHERE(语言包没有定义这个语言)"}));
}

TEST_F(LocalizedTextTest, TheLanguageFileBesideTheHostAnswersWithoutATrace) {
    const fs::path file = InstallLanguage("Test", "Okay");
    SetLanguage("Test");
    Attach();
    EXPECT_EQ(ToUtf8(g_strLanguageFile), file.string());
    EXPECT_EQ(LoadLocalizedText(g_strLanguageFile, 13276, _T("IDS_WFOK")), _T("Okay"));
    EXPECT_TRUE(Traces().empty());
    // A key the file lacks falls back, naming the language in the trace.
    EXPECT_EQ(LoadLocalizedText(g_strLanguageFile, 13277, _T("IDS_WFCANCLE")), _T("取消"));
    EXPECT_EQ(Traces(), std::vector<std::string>{"IDS_WFCANCLE取消(语言包没有定义这个语言)Test"});
}

TEST_F(LocalizedTextTest, AKeyDefinedWithAnEmptyTextFallsBack) {
    InstallLanguage("Test", "");
    SetLanguage("Test");
    Attach();
    EXPECT_EQ(LoadLocalizedText(g_strLanguageFile, 13276, _T("IDS_WFOK")), _T("确定"));
    EXPECT_EQ(Traces().size(), 1u);
}

TEST_F(LocalizedTextTest, OnlyValuesThatFitTheRoomAndNameAPlainFolderAreUsed) {
    // The length limit lies between 99 and 100 characters. For the refused long name and for
    // "../outside" a file does exist at the place named, so it is the value that is refused, not a
    // missing file.
    struct Case { std::string value; std::string installedAs; bool used; } cases[] = {
        {std::string(99, 'l'), std::string(99, 'l'), true},
        {std::string(100, 'l'), std::string(100, 'l'), false},
        {"../outside", "../outside", false},
        {"..", "..", false},
        {"Test/..", "Test", false},
    };
    for (const Case& c : cases) {
        InstallLanguage(c.installedAs, "Okay");
        SetLanguage(c.value);
        // Without this a path left by the preceding case would pass for one selected by this case.
        g_strLanguageFile.Empty();
        Attach();
        EXPECT_EQ(!g_strLanguageFile.IsEmpty(), c.used) << c.value;
        plugin::ModuleDetach();
    }
    // The loop ends detached; attaching again gives TearDown an attached module to detach.
    Attach();
}

}  // namespace
