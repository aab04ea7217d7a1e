#include "afx/resources.h"

namespace afx {
namespace {
TemplateCaptionSource g_captionSource = nullptr;
}

void SetTemplateCaptionSource(TemplateCaptionSource source) { g_captionSource = source; }

CString TemplateCaption(const DialogTemplate& dialog, const ControlTemplate& control) {
    // Only a control with a caption of its own takes one: pictures share the ID -1 with statics.
    if (g_captionSource && !control.caption.IsEmpty()) {
        CString caption = g_captionSource(dialog.id, control.id);
        if (!caption.IsEmpty()) return caption;
    }
    return control.caption;
}

}  // namespace afx
