/*
 * Loads the built module as a host does and follows it from load to unload. Settings, host path
 * and backend are prepared first, because the load hook already reads the language choice. The
 * exported functions then hand over three pages and open the service, one page is shown to check
 * its captions, and the pages are deleted before the module goes. The counts kept by the backend
 * show how openings and the closing relate.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "afx/module_path.h"
#include "afx/property_page.h"
#include "afx/ptr_list.h"
#include "counting_backend.h"
#include "headless/headless_window_system.h"

namespace {

// The host is the module's neighbour in the build folder, where the English language file is
// installed; the load hook resolves it before anything else of the module has run.
TEST(ModuleLoad, ExportsTwoFunctionsAndClosesTheServiceOnceAtUnload) {
    const std::filesystem::path folder = std::filesystem::path(NETPAGES_MODULE_PATH).parent_path();
    const std::filesystem::path settings = std::filesystem::temp_directory_path() / "netpages-module-load.ini";
    std::ofstream(settings) << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Telvix]\nLanguage=English\n";
    setenv("NETPAGES_REGISTRY", settings.c_str(), 1);
    afx::SetHostExecutablePath(FromUtf8((folder / "netpages-host").string()));
    headless::HeadlessWindowSystem windows;
    ServiceCounts counts;
    service::InstallBackend(std::make_unique<CountingBackend>(counts));

    void* module = dlopen(NETPAGES_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto* getPages = reinterpret_cast<int (*)(CPtrList*)>(dlsym(module, "GetPropPageList"));
    auto* openService = reinterpret_cast<int (*)()>(dlsym(module, "InitModelInterfaceDLL"));
    ASSERT_NE(getPages, nullptr);
    ASSERT_NE(openService, nullptr);
    // This is the mangled form of ModuleAttach with its current parameter, so it has to follow any
    // change to that signature.
    EXPECT_EQ(dlsym(module, "_ZN6plugin12ModuleAttachEPKN3afx11ResourceSetE"), nullptr) << "internals stay hidden";

    CPtrList pages;
    ASSERT_EQ(getPages(&pages), 0);
    ASSERT_EQ(pages.GetCount(), 3);
    EXPECT_EQ(CString(static_cast<CPropertyPage*>(pages.GetAt(0))->m_psp.pszTitle), _T("Network configuration"));
    EXPECT_EQ(openService(), 1);
    // Handing over the pages opened the service once and the explicit call opened it a second
    // time.
    EXPECT_EQ(counts.opened, 2);
    // The language file's captions take the place of the template's, where it gives one.
    auto* firewall = static_cast<CPropertyPage*>(pages.GetAt(2));
    ASSERT_TRUE(firewall->CreatePageWindow());
    EXPECT_EQ(firewall->Dialog()->Find(13055)->text, _T("Firewall settings"));
    EXPECT_EQ(firewall->Dialog()->Find(13020)->text, _T("")) << "a control without caption takes none";
    firewall->DestroyPageWindow();
    // GetNext moves pos on before the page is deleted. The pages have to go before dlclose, since
    // their destructors are code of the module.
    for (POSITION pos = pages.GetHeadPosition(); pos;) delete static_cast<CPropertyPage*>(pages.GetNext(pos));

    EXPECT_EQ(dlclose(module), 0);
    // Two openings are matched by a single close, made while the module unloads.
    EXPECT_EQ(counts.closed, 1);
    // The backend refers to the local counts, so it is replaced before they go out of scope.
    service::InstallBackend(nullptr);
    afx::SetHostExecutablePath(CString());
    unsetenv("NETPAGES_REGISTRY");
    std::filesystem::remove(settings);
}

}  // namespace
