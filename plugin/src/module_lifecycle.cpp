#include "plugin/module_lifecycle.h"

#include "afx/resources.h"
#include "localization/localized_text.h"
#include "service/command_service.h"

namespace plugin {
namespace {
AFX_EXTENSION_MODULE g_extensionModule;
}

bool ModuleAttach(HINSTANCE resources) {
    if (!AfxInitExtensionModule(g_extensionModule, resources)) return false;
    // The framework owns the chain entry and releases it when the module's registration ends.
    new CDynLinkLibrary(g_extensionModule);
    ResolveLanguageFile();
    afx::SetTemplateCaptionSource(&LocalizedTemplateCaption);
    return true;
}

void ModuleDetach() {
    afx::SetTemplateCaptionSource(nullptr);
    DeinitModelInterface();
    AfxTermExtensionModule(g_extensionModule);
}

}  // namespace plugin
