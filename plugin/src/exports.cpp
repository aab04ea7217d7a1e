// The shared object's entry points: the two exports with C linkage, and the loader hooks that run
// module attach and detach.
#include "localization/module_state.h"
#include "plugin/module_lifecycle.h"
#include "plugin/page_list.h"
#include "resources/embedded_resources.h"

#define NETPAGES_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// A load hook cannot refuse the load; a module that failed to attach refuses to work instead.
bool g_attached = false;

__attribute__((constructor)) void OnLoad() {
    // Built here, not at namespace scope: the load hook may run before this file's initializers.
    static const afx::ResourceSet resources{kNetpagesResources, kNetpagesResourceCount};
    g_attached = plugin::ModuleAttach(&resources);
}
// A failed attach still runs the detach steps, as for a refused load. The loader runs this hook at
// unload and at process exit alike, before the hooks of the libraries the module uses, so the
// service and the resource chain are still there; the module's texts go last.
__attribute__((destructor)) void OnUnload() {
    plugin::ModuleDetach();
    ReleaseModuleTexts();
}
}  // namespace

NETPAGES_EXPORT int GetPropPageList(CPtrList* pages) { return g_attached ? plugin::GetPropPageList(pages) : -1; }
NETPAGES_EXPORT int InitModelInterfaceDLL() { return g_attached ? plugin::InitModelInterfaceDLL() : 0; }
