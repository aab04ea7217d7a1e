#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/debug_output.h"
#include "afx/module_path.h"
#include "desktop_environment.h"
#include "headless/headless_window_system.h"
#include "localization/localized_text.h"
#include "plugin/module_lifecycle.h"
#include "localization/module_state.h"
#include "resources/embedded_resources.h"

namespace {

namespace fs = std::filesystem;

// A host installed in a folder of its own, with its settings file and language folders.
class LocalizedTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("netpages-language-" + std::to_string(::getpid()));
        fs::create_directories(m_root / "host");
        afx::SetHostExecutablePath(FromUtf8((m_root / "host" / "netpages-host").string()));
        setenv("NETPAGES_REGISTRY", (m_root / "registry.ini").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        DesktopEnvironment::Locale({{"LANG", "zh_CN.UTF-8"}});
        g_strLanguageFile.Empty();
        base::DebugOutput::Instance().Clear();
    }
    void TearDown() override {
        plugin::ModuleDetach();
        g_strLanguageFile.Empty();
        afx::SetHostExecutablePath(CString());
        unsetenv("NETPAGES_REGISTRY");
        fs::remove_all(m_root);
    }
    void SetLanguage(const std::string& value) { WriteSettings(m_root / "registry.ini", "Language=" + value + "\n"); }
    static void WriteSettings(const fs::path& file, const std::string& lines) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Telvix]\n" << lines;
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
    static std::vector<std::string> Traces() {
        std::vector<std::string> traces;
        for (const CString& entry : base::DebugOutput::Instance().Entries()) traces.push_back(ToUtf8(entry));
        return traces;
    }

    DesktopEnvironment m_environment;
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

// Without a language setting the desktop's locale chooses: Chinese locales the module's own
// texts, every other one the English file. A setting in the person's own file wins over the
// machine's; an empty one there returns to the locale.
TEST_F(LocalizedTextTest, TheLocaleChoosesWhereNoSettingDoesAndThePersonsSettingWinsOverTheMachines) {
    using Variables = std::initializer_list<std::pair<const char*, const char*>>;
    const fs::path english = InstallLanguage("English", "OK");
    const fs::path test = InstallLanguage("Test", "Okay");
    const fs::path userFile = m_root / "config" / "netpages" / "registry.ini";
    const struct Case {
        Variables locale;
        const char* machine;  // the machine's Language line, null for none
        const char* user;     // the person's, null for no file
        fs::path expected;    // empty: the module's own texts
        const char* textLanguage;
    } cases[] = {
        {{{"LANG", "zh_CN.UTF-8"}}, nullptr, nullptr, {}, "zh_CN"},
        {{{"LANG", "zh_TW.Big5"}}, nullptr, nullptr, {}, "zh_CN"},
        {{{"LANG", "de_DE.UTF-8"}}, nullptr, nullptr, english, ""},
        {{{"LANG", "en_GB.UTF-8"}}, nullptr, nullptr, english, ""},
        {{{"LANG", "C.UTF-8"}}, nullptr, nullptr, english, ""},
        {{}, nullptr, nullptr, english, ""},
        // The first variable set and not empty wins; LANGUAGE is a list of preferences.
        {{{"LC_ALL", "zh_CN.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, nullptr, nullptr, {}, "zh_CN"},
        {{{"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "zh_CN.UTF-8"}}, nullptr, nullptr, english, ""},
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "zh_CN.UTF-8"}}, nullptr, nullptr, {}, "zh_CN"},
        {{{"LANGUAGE", "de:zh_CN:en"}, {"LANG", "en_US.UTF-8"}}, nullptr, nullptr, {}, "zh_CN"},
        {{{"LANGUAGE", "en_GB:zh_CN"}, {"LANG", "zh_CN.UTF-8"}}, nullptr, nullptr, english, ""},
        // A setting wins over the locale, the person's over the machine's.
        {{{"LANG", "zh_CN.UTF-8"}, {"LANGUAGE", "zh_CN"}}, "Language=Test", nullptr, test, ""},
        {{{"LANG", "de_DE.UTF-8"}}, "Language=", nullptr, english, ""},
        {{{"LANG", "zh_CN.UTF-8"}}, "Language=English", "Language=Test", test, ""},
        {{{"LANG", "zh_CN.UTF-8"}}, "Language=English", "Service=sim", english, ""},
        {{{"LANG", "zh_CN.UTF-8"}}, "Language=English", "Language=", {}, "zh_CN"},
        {{{"LANG", "de_DE.UTF-8"}}, nullptr, "Language=Test", test, ""},
        // The person's value keeps the rules of a path: a folder beside the others or nothing.
        {{{"LANG", "de_DE.UTF-8"}}, "Language=Test", "Language=../Test", {}, "zh_CN"},
    };
    for (const Case& c : cases) {
        const std::string which = std::string("machine ") + (c.machine ? c.machine : "-") + ", person " + (c.user ? c.user : "-") +
                                  ", locale " + std::to_string(c.locale.size()) + " variables, first " +
                                  (c.locale.size() ? std::string(c.locale.begin()->first) + "=" + c.locale.begin()->second : "");
        DesktopEnvironment::Locale(c.locale);
        WriteSettings(m_root / "registry.ini", c.machine ? std::string(c.machine) + "\n" : "");
        fs::remove(userFile);
        if (c.user) WriteSettings(userFile, std::string(c.user) + "\n");
        headless::HeadlessWindowSystem windows;
        g_strLanguageFile.Empty();
        Attach();
        EXPECT_EQ(ToUtf8(g_strLanguageFile), c.expected.string()) << which;
        // The test files give no language code; the string table's is zh_CN.
        EXPECT_EQ(ToUtf8(windows.TextLanguage()), c.textLanguage) << which;
        plugin::ModuleDetach();
    }
    Attach();
}

// The person's settings are found under ~/.config without XDG_CONFIG_HOME, or with a relative one,
// which the desktop's rules ignore; without a home only the machine's count.
TEST_F(LocalizedTextTest, ThePersonsSettingsAreFoundInTheHomeFolderWhereTheDesktopKeepsThem) {
    const fs::path test = InstallLanguage("Test", "Okay");
    const std::string home = (m_root / "home").string(), elsewhere = (m_root / "elsewhere").string();
    WriteSettings(fs::path(home) / ".config" / "netpages" / "registry.ini", "Language=Test\n");
    WriteSettings(m_root / "registry.ini", "Language=English\n");
    const struct { const char* xdg; const char* home; bool found; } cases[] = {
        {nullptr, home.c_str(), true},
        {"relative/config", home.c_str(), true},
        {elsewhere.c_str(), home.c_str(), false},
        {nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        if (c.xdg) setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else unsetenv("XDG_CONFIG_HOME");
        if (c.home) setenv("HOME", c.home, 1);
        else unsetenv("HOME");
        g_strLanguageFile.Empty();
        Attach();
        EXPECT_EQ(g_strLanguageFile == FromUtf8(test.string()), c.found) << (c.xdg ? c.xdg : "no XDG_CONFIG_HOME");
        plugin::ModuleDetach();
    }
    Attach();
}

}  // namespace
