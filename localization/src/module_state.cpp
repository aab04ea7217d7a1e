#include "localization/module_state.h"

#include <memory>

namespace {

// The texts are never destroyed by the runtime: at process exit it destroys statics before the
// module's unload hook runs, and the texts must outlive the detach steps. The unload hook
// releases them itself, last. Constant-initialised: the load hook may run before this file's
// initialisers, and a dynamic initialiser would then wipe what attach already stored.
struct Texts {
    CString languageFile, ipConfigTitle, monitorTitle, firewallTitle;
};
union ModuleTexts {
    constexpr ModuleTexts() : texts() {}
    ~ModuleTexts() {}
    Texts texts;
};
constinit ModuleTexts g_texts;

}  // namespace

constinit CString& g_strLanguageFile = g_texts.texts.languageFile;
constinit CString& g_strIpConfigTitle = g_texts.texts.ipConfigTitle;
constinit CString& g_strMonitorTitle = g_texts.texts.monitorTitle;
constinit CString& g_strFirewallTitle = g_texts.texts.firewallTitle;

void ReleaseModuleTexts() {
    std::destroy_at(&g_texts.texts);
    std::construct_at(&g_texts.texts);
}
