// The resource chain: modules register their resource files (dialog templates, string table,
// icons, bitmaps) and the framework finds them by ID, searching the modules in chain order.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/cstring.h"
#include "afx/icons.h"
#include "afx/types.h"

namespace afx {

// One embedded file of a module, named relative to its resource folder ("dialogs/13027.xml",
// "strings.xml", "icons/13038.xpm", "bitmaps/13006.xpm").
struct ResourceFile {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

struct ResourceSet {
    const ResourceFile* files;
    std::size_t count;
};

enum class ControlKind { Static, Bitmap, Icon, GroupBox, ComboBox, Edit, IpAddress, Button, CheckBox, Radio, ListView };

struct ControlTemplate {
    int id = -1;
    ControlKind kind = ControlKind::Static;
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    std::vector<std::string> styles;          // "center", "border", "group", "default", ...
    bool disabled = false;
    CString caption;
    UINT image = 0;  // bitmap or icon ID of picture statics
    bool HasStyle(const char* style) const;
};

struct DialogTemplate {
    UINT id = 0;
    CString caption;
    int width = 0, height = 0;  // dialog units
    CString fontFace;
    int fontSize = 0;
    std::vector<ControlTemplate> controls;  // in tab order
};

const char* ControlKindName(ControlKind kind);

// Thrown by nothing: a missing or malformed resource yields null / false.
const DialogTemplate* FindDialogTemplate(UINT id);
bool LoadStringResource(UINT id, CString& text);
HICON LoadIconResource(UINT id);
HICON LoadBitmapResource(UINT id);

// A translation of the templates' control captions: the caption to show for control controlId of
// dialog template dialogId, or empty to keep the template's. A module sets it while it is attached
// and clears it (null) before it goes.
using TemplateCaptionSource = CString (*)(UINT dialogId, int controlId);
void SetTemplateCaptionSource(TemplateCaptionSource source);
// The caption a new page window shows for a control: the source's, else the template's. Only
// controls whose template gives a caption take one.
CString TemplateCaption(const DialogTemplate& dialog, const ControlTemplate& control);

}  // namespace afx

using HINSTANCE = const afx::ResourceSet*;

struct AFX_EXTENSION_MODULE {
    bool bInitialized = false;
    HINSTANCE hModule = nullptr;
};

// Registers the module's resources for the chain; FALSE when the module has no resources.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HINSTANCE module);
// Ends this module's registration only (the chain entries of other modules stay).
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL all = FALSE);

// A module's entry in the resource chain; the framework owns it once created and releases it at
// AfxTermExtensionModule.
class CDynLinkLibrary {
public:
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state);
    CDynLinkLibrary(const CDynLinkLibrary&) = delete;
    CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;
    HINSTANCE Module() const { return m_module; }

private:
    HINSTANCE m_module;
};

HICON AfxLoadIcon(UINT id);
BOOL AfxLoadString(UINT id, CString& text);
