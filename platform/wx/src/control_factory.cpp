/*
 * Chooses the view for a control by the kind its model carries and passes parent, model and
 * context on unchanged. The caller owns the view it gets back, while the view only refers to model
 * and context, so both must outlive it.
 */
#include "control_views.h"

namespace wxui {

std::unique_ptr<ControlView> MakeControlView(wxWindow* parent, afx::Control& model, PageContext& context) {
    switch (model.kind) {
        case afx::ControlKind::Static: return MakeStaticView(parent, model, context);
        case afx::ControlKind::Bitmap:
        case afx::ControlKind::Icon: return MakePictureView(parent, model, context);
        case afx::ControlKind::GroupBox: return MakeGroupBoxView(parent, model, context);
        case afx::ControlKind::ComboBox: return MakeChoiceView(parent, model, context);
        case afx::ControlKind::Edit: return MakeEditView(parent, model, context);
        case afx::ControlKind::IpAddress: return MakeIpAddressView(parent, model, context);
        case afx::ControlKind::Button: return MakeButtonView(parent, model, context);
        case afx::ControlKind::CheckBox: return MakeCheckBoxView(parent, model, context);
        case afx::ControlKind::Radio: return MakeRadioView(parent, model, context);
        case afx::ControlKind::ListView: return MakeListView(parent, model, context);
    }
    // Reached by a kind without a case above: its text is shown as a static. The switch has no
    // default, so a compiler that checks enumerators can point out a kind added later.
    return MakeStaticView(parent, model, context);
}

}  // namespace wxui
