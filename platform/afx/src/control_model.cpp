/*
 * Builds the live state of a dialog from its template: each control template becomes a Control
 * holding the current text, check and picture, with a wrapper window attached to it. Lookups by ID
 * and by radio group walk the controls in template order. A reported change goes through Changed,
 * which drops it while the control's redrawing is suspended and otherwise hands it to the
 * observer, if one is set.
 */
#include "afx/control_model.h"

#include "afx/controls.h"
#include "afx/property_page.h"

namespace afx {
namespace {

std::unique_ptr<CWnd> MakeWrapper(ControlKind kind) {
    switch (kind) {
        case ControlKind::Button:
        case ControlKind::CheckBox:
        case ControlKind::Radio: return std::make_unique<CButton>();
        case ControlKind::ComboBox: return std::make_unique<CComboBox>();
        case ControlKind::Edit: return std::make_unique<CEdit>();
        case ControlKind::IpAddress: return std::make_unique<CIPAddressCtrl>();
        case ControlKind::ListView: return std::make_unique<CListCtrl>();
        // Static, Bitmap, Icon and GroupBox all end here, so template pictures belong to CStatic
        // wrappers.
        default: return std::make_unique<CStatic>();
    }
}

HICON TemplatePicture(const ControlTemplate& tmpl) {
    if (tmpl.kind == ControlKind::Bitmap) return LoadBitmapResource(tmpl.image);
    if (tmpl.kind == ControlKind::Icon) return LoadIconResource(tmpl.image);
    return nullptr;
}

}  // namespace

DialogModel::DialogModel(const DialogTemplate& tmpl, CPropertyPage& page) : m_template(tmpl), m_page(page) {
    for (const ControlTemplate& control : tmpl.controls) {
        auto model = std::make_unique<Control>();
        // Points into tmpl.controls, so the template must outlive the model and its vector must
        // not be changed meanwhile.
        model->tmpl = &control;
        model->id = control.id;
        model->kind = control.kind;
        model->text = TemplateCaption(tmpl, control);
        model->enabled = !control.disabled;
        model->picture = TemplatePicture(control);
        auto wrapper = MakeWrapper(control.kind);
        // These raw pointers survive the moves below: only the owning unique_ptrs move, not the
        // objects.
        wrapper->Attach(model.get(), this);
        model->wrapper = wrapper.get();
        m_wrappers.push_back(std::move(wrapper));
        m_controls.push_back(std::move(model));
    }
}

DialogModel::~DialogModel() {
    // An image list may outlive the dialog and would otherwise notify a freed Control.
    for (auto& control : m_controls)
        if (control->smallImages) control->smallImages->RemoveUser(control.get());
}

Control* DialogModel::Find(int id) {
    for (auto& control : m_controls)
        if (control->id == id) return control.get();
    return nullptr;
}

void DialogModel::SetFocusId(int id) {
    m_focusId = id;
    if (Control* control = Find(id)) Changed(*control, Change::Focus);
}

void DialogModel::Changed(Control& control, Change change) {
    // A list whose redrawing is suspended is repainted once, when it resumes.
    if (control.redrawSuspended && change != Change::Redraw) return;
    if (m_observer) m_observer->ControlChanged(control, change);
}

// With radios 10 and 11, edit 12, radio 13 and a static 14 styled "group", firstId 10 gives 10, 11
// and 13. An ID that is no radio gives an empty list.
std::vector<Control*> DialogModel::RadioGroup(int firstId) {
    std::vector<Control*> group;
    bool inGroup = false;
    for (auto& control : m_controls) {
        if (control->id == firstId && control->kind == ControlKind::Radio) {
            inGroup = true;
        } else if (inGroup && control->tmpl->HasStyle("group")) {
            break;
        }
        if (inGroup && control->kind == ControlKind::Radio) group.push_back(control.get());
    }
    return group;
}

}  // namespace afx
