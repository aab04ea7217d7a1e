// A bitmap or icon static. Icons show at the system icon size, bitmaps at their own; a picture
// is centred in its rectangle with the "center" style, else it sits at the rectangle's corner.
#include <wx/statbmp.h>

#include "control_views.h"
#include "wxui/pictures.h"

namespace wxui {
namespace {

constexpr int kIconSize = 32;

class PictureView : public ControlView {
public:
    PictureView(wxWindow* parent, afx::Control& model, PageContext& context)
        : ControlView(model, context),
          m_picture(new wxStaticBitmap(parent, wxID_ANY, wxNullBitmap, TemplateRect().GetPosition(), TemplateRect().GetSize())) {
        Update(afx::Change::Redraw);
    }

    wxWindow& Window() override { return *m_picture; }

    void Update(afx::Change change) override {
        ControlView::Update(change);
        if (change == afx::Change::Text || change == afx::Change::Redraw) ShowPicture();
    }

private:
    void ShowPicture() {
        const wxBitmap bitmap = m_model.kind == afx::ControlKind::Icon ? PictureBitmap(m_model.picture, kIconSize)
                                                                      : PictureBitmap(m_model.picture);
        m_picture->SetBitmap(bitmap);
        const wxRect rect = TemplateRect();
        const bool centred = HasStyle("center") || !bitmap.IsOk();
        m_picture->SetSize(rect.x, rect.y, centred ? rect.width : bitmap.GetWidth(), centred ? rect.height : bitmap.GetHeight());
    }

    wxStaticBitmap* m_picture;
};

}  // namespace

std::unique_ptr<ControlView> MakePictureView(wxWindow* parent, afx::Control& model, PageContext& context) {
    return std::make_unique<PictureView>(parent, model, context);
}

}  // namespace wxui
