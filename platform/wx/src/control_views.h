// The view of each control kind, made by MakeControlView. Each one places its window at the
// control's template rectangle and shows the model's current state at once.
#pragma once

#include <memory>

#include "control_view.h"

namespace wxui {

std::unique_ptr<ControlView> MakeControlView(wxWindow* parent, afx::Control& model, PageContext& context);

std::unique_ptr<ControlView> MakeStaticView(wxWindow* parent, afx::Control& model, PageContext& context);
std::unique_ptr<ControlView> MakeGroupBoxView(wxWindow* parent, afx::Control& model, PageContext& context);
std::unique_ptr<ControlView> MakePictureView(wxWindow* parent, afx::Control& model, PageContext& context);
std::unique_ptr<ControlView> MakeButtonView(wxWindow* parent, afx::Control& model, PageContext& context);
std::unique_ptr<ControlView> MakeCheckBoxView(wxWindow* parent, afx::Control& model, PageContext& context);
std::unique_ptr<ControlView> MakeRadioView(wxWindow* parent, afx::Control& model, PageContext& context);
std::unique_ptr<ControlView> MakeChoiceView(wxWindow* parent, afx::Control& model, PageContext& context);
std::unique_ptr<ControlView> MakeEditView(wxWindow* parent, afx::Control& model, PageContext& context);
std::unique_ptr<ControlView> MakeIpAddressView(wxWindow* parent, afx::Control& model, PageContext& context);
std::unique_ptr<ControlView> MakeListView(wxWindow* parent, afx::Control& model, PageContext& context);

}  // namespace wxui
