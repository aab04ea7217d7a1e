// Each page's mnemonics in each language: every label, group box and button that marks a letter,
// no letter twice on a page, and each reaching what it names with Alt and the letter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "afx/input.h"
#include "afx/mnemonics.h"
#include "afx/module_path.h"
#include "afx/property_page.h"
#include "afx/property_sheet.h"
#include "desktop_environment.h"
#include "headless/headless_window_system.h"
#include "localization/module_state.h"
#include "plugin/module_lifecycle.h"
#include "plugin/page_list.h"
#include "resources/embedded_resources.h"
#include "service/backend.h"
#include "service/sim_backend.h"

namespace {

namespace fs = std::filesystem;

struct Marked {
    int id;
    char16_t letter;
    afx::Control* control;
};

std::vector<Marked> MarkedControls(afx::DialogModel& dialog) {
    std::vector<Marked> marked;
    for (const auto& control : dialog.Controls())
        if (afx::TakesMnemonic(control->kind))
            if (const char16_t letter = afx::Mnemonic(control->text)) marked.push_back({control->id, letter, control.get()});
    return marked;
}

std::string Letters(const std::vector<Marked>& marked) {
    std::string letters;
    for (const Marked& m : marked) letters += static_cast<char>(m.letter);
    return letters;
}

TEST(Mnemonics, EachPageMarksItsLettersOnceInBothLanguagesAndEachReachesItsControl) {
    const DesktopEnvironment environment;
    DesktopEnvironment::Locale({{"LANG", "zh_CN.UTF-8"}});
    setenv("XDG_CONFIG_HOME", "/nonexistent", 1);
    const fs::path settings = fs::temp_directory_path() / ("netpages-mnemonics-" + std::to_string(::getpid()) + ".ini");
    setenv("NETPAGES_REGISTRY", settings.c_str(), 1);
    // Beside the module in the build folder, where the English language file is.
    afx::SetHostExecutablePath(FromUtf8((fs::path(NETPAGES_MODULE_PATH).parent_path() / "netpages-host").string()));
    const afx::ResourceSet resources{kNetpagesResources, kNetpagesResourceCount};
    // In template order: the network page's automatic address, addresses and DNS servers, the
    // monitor's adapter list and local connections, the firewall's program, port name and port.
    const struct { const char* language; const char* pages[3]; } cases[] = {
        {"", {"OIUDPE", "AL", "PNR"}},
        {"English", {"OIUDPE", "AL", "PNR"}},
    };
    for (const auto& c : cases) {
        std::ofstream(settings) << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Telvix]\nLanguage=" << c.language << "\n";
        headless::HeadlessWindowSystem windows;
        service::InstallBackend(service::CreateSimBackend());
        g_strLanguageFile.Empty();
        ASSERT_TRUE(plugin::ModuleAttach(&resources));
        CPtrList pages;
        ASSERT_EQ(plugin::GetPropPageList(&pages), 0);
        {
            afx::PropertySheet sheet(pages);
            for (int index = 0; index < sheet.PageCount(); ++index) {
                const std::string which = std::string(*c.language ? c.language : "Chinese") + ", page " + std::to_string(index);
                ASSERT_TRUE(sheet.ShowPage(index)) << which;
                CPropertyPage& page = sheet.Page(index);
                const std::vector<Marked> marked = MarkedControls(*page.Dialog());
                EXPECT_EQ(Letters(marked), c.pages[index]) << which;
                const std::string letters = Letters(marked);
                EXPECT_EQ(std::set<char>(letters.begin(), letters.end()).size(), letters.size()) << which << ": a letter twice";
                for (const Marked& m : marked) {
                    const afx::Control* target = afx::MnemonicTarget(*page.Dialog(), *m.control);
                    ASSERT_NE(target, nullptr) << which << ", " << static_cast<char>(m.letter);
                    const bool reachable = target->enabled && target->visible;
                    EXPECT_EQ(afx::input::PressMnemonic(page, m.letter), reachable) << which << ", " << static_cast<char>(m.letter);
                    if (reachable) {
                        EXPECT_EQ(page.Dialog()->FocusId(), target->id) << which << ", " << static_cast<char>(m.letter);
                    }
                }
            }
            sheet.DestroyPages();
        }
        plugin::ModuleDetach();
        service::InstallBackend(nullptr);
    }
    unsetenv("NETPAGES_REGISTRY");
    afx::SetHostExecutablePath(CString());
    fs::remove(settings);
}

// The marked letter follows a single "&", in upper case; "&&" shows an ampersand and marks nothing.
TEST(Mnemonics, AMarkIsTheLetterAfterOneAmpersand) {
    const struct { const char16_t* caption; char16_t letter; } cases[] = {
        {u"端口名称(&N):", u'N'}, {u"Port &name:", u'N'}, {u"Fish && &chips", u'C'}, {u"Fish && chips", 0},
        {u"Trailing &", 0}, {u"", 0}, {u"&1st", u'1'},
    };
    for (const auto& c : cases) EXPECT_EQ(afx::Mnemonic(c.caption), c.letter) << ToUtf8(CString(c.caption));
}

}  // namespace
