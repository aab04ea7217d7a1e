// The IP address control: four fields of up to three digits, with dots between them. It takes
// digits only; a dot (or blank) in a filled field and a full field move on to the next one, the
// arrow keys and backspace cross the field borders. A field reports its value to the page
// whenever the person leaves it, changed or not (IPN_FIELDCHANGED through the model, which keeps
// values to 0..255): the page's checks count on hearing of a field the person moves on from. The
// value the page puts in its place shows at once. Focus given by the model lands
// on the field it names, field 0 when it names none.
#include <algorithm>
#include <array>

#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "accessible_names.h"
#include "afx/input.h"
#include "control_views.h"

namespace wxui {
namespace {

constexpr int kFields = 4;
constexpr int kDigits = 3;

int FieldValue(const wxString& text) {
    long value = -1;
    return text.empty() || !text.ToLong(&value) ? -1 : static_cast<int>(value);
}

wxString FieldText(int value) { return value < 0 ? wxString() : wxString::Format("%d", value); }

class IpAddressView : public ControlView {
public:
    IpAddressView(wxWindow* parent, afx::Control& model, PageContext& context)
        : ControlView(model, context),
          m_panel(new wxPanel(parent, wxID_ANY, TemplateRect().GetPosition(), TemplateRect().GetSize(),
                              wxBORDER_SUNKEN | wxTAB_TRAVERSAL)) {
        for (int i = 0; i < kFields; ++i) {
            if (i > 0) m_dots[static_cast<size_t>(i - 1)] = new wxStaticText(m_panel, wxID_ANY, ".", wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
            m_fields[static_cast<size_t>(i)] = new wxTextCtrl(m_panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                                             wxBORDER_NONE | wxTE_CENTRE);
            BindField(i);
        }
        Update(afx::Change::Redraw);
    }

    wxWindow& Window() override { return *m_panel; }

    void Update(afx::Change change) override {
        ControlView::Update(change);
        if (change == afx::Change::Font || change == afx::Change::Redraw) Arrange();
        if (change == afx::Change::State || change == afx::Change::Redraw) ShowState();
        if (change == afx::Change::Text || change == afx::Change::Redraw) ShowFields();
    }

    void TakeFocus() override {
        const int field = m_model.focusField >= 0 && m_model.focusField < kFields ? m_model.focusField : 0;
        if (wxWindow::FindFocus() != &Field(field)) MoveTo(field, true);
    }

    // The field with the focus reports itself now, as on leaving it; the focus leaving it next (to
    // the button Enter pressed) reports nothing more, so the page sees the field once.
    void CommitInput() override {
        for (int i = 0; i < kFields; ++i) {
            if (wxWindow::FindFocus() != &Field(i)) continue;
            ReportField(i);
            m_committedField = i;
        }
    }

private:
    wxTextCtrl& Field(int i) const { return *m_fields[static_cast<size_t>(i)]; }

    // Each field is announced as a part of the address: "IP address, part 1 of 4".
    void NameForScreenReaders(const wxString& name) override {
        SetAccessibleName(*m_panel, name);
        for (int i = 0; i < kFields; ++i) SetAccessibleName(Field(i), AccessiblePartName(name, i + 1, kFields, m_context.languageCode));
    }

    void BindField(int i) {
        wxTextCtrl& field = Field(i);
        field.SetMaxLength(kDigits);
        field.Bind(wxEVT_CHAR, [this, i](wxKeyEvent& event) { OnChar(i, event); });
        field.Bind(wxEVT_KEY_DOWN, [this, i](wxKeyEvent& event) { OnKeyDown(i, event); });
        field.Bind(wxEVT_TEXT, [this, i](wxCommandEvent&) { OnText(i); });
        field.Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
            m_committedField = -1;
            ReportFocus();
            event.Skip();
        });
        field.Bind(wxEVT_KILL_FOCUS, [this, i](wxFocusEvent& event) {
            if (m_committedField != i) ReportField(i);
            m_committedField = -1;
            event.Skip();
        });
    }

    void Arrange() {
        const wxFont font = ControlFont();
        const wxSize client = m_panel->GetClientSize();
        const int dotWidth = m_panel->GetTextExtent(".").x + 2;
        const int fieldWidth = std::max(1, (client.x - (kFields - 1) * dotWidth) / kFields);
        for (int i = 0; i < kFields; ++i) {
            const int x = i * (fieldWidth + dotWidth);
            Field(i).SetFont(font);
            Field(i).SetSize(x, 0, fieldWidth, client.y);
            if (i > 0) {
                wxStaticText& dot = *m_dots[static_cast<size_t>(i - 1)];
                dot.SetFont(font);
                dot.SetSize(x - dotWidth, 0, dotWidth, client.y);
            }
        }
    }

    void ShowState() {
        const wxColour background = wxSystemSettings::GetColour(m_model.enabled ? wxSYS_COLOUR_WINDOW : wxSYS_COLOUR_BTNFACE);
        m_panel->SetBackgroundColour(background);
        for (wxStaticText* dot : m_dots) dot->SetBackgroundColour(background);
        m_panel->Refresh();
    }

    void ShowFields() {
        for (int i = 0; i < kFields; ++i) {
            const wxString text = FieldText(m_model.fields[static_cast<size_t>(i)]);
            if (Field(i).GetValue() != text) Field(i).ChangeValue(text);
        }
    }

    void OnChar(int i, wxKeyEvent& event) {
        const wxChar key = event.GetUnicodeKey();
        if (key == WXK_NONE || key < WXK_SPACE || event.HasAnyModifiers()) {
            event.Skip();  // navigation, editing and shortcut keys
        } else if (key >= '0' && key <= '9') {
            event.Skip();
        } else if ((key == '.' || key == ' ') && !Field(i).IsEmpty() && i + 1 < kFields) {
            MoveTo(i + 1, true);
        }
    }

    void OnKeyDown(int i, wxKeyEvent& event) {
        wxTextCtrl& field = Field(i);
        long from = 0, to = 0;
        field.GetSelection(&from, &to);
        const bool caretOnly = from == to;
        const long caret = field.GetInsertionPoint();
        const int key = event.GetKeyCode();
        if ((key == WXK_LEFT || key == WXK_BACK) && caretOnly && caret == 0 && i > 0) {
            MoveTo(i - 1, false);
        } else if (key == WXK_RIGHT && caretOnly && caret == field.GetLastPosition() && i + 1 < kFields) {
            MoveTo(i + 1, false);
            Field(i + 1).SetInsertionPoint(0);
        } else {
            event.Skip();
        }
    }

    void OnText(int i) {
        wxTextCtrl& field = Field(i);
        wxString digits;
        for (const wxUniChar ch : field.GetValue())
            if (ch >= '0' && ch <= '9') digits += ch;
        if (digits != field.GetValue()) field.ChangeValue(digits.Left(kDigits));  // pasted text
        if (static_cast<int>(field.GetValue().length()) == kDigits && field.GetInsertionPoint() == kDigits && i + 1 < kFields)
            MoveTo(i + 1, true);
    }

    void ReportField(int i) {
        if (!AcceptingInput()) return;
        afx::input::SetIpField(Page(), m_model.id, i, FieldValue(Field(i).GetValue()));
        ShowFields();
    }

    // selectAll: the whole field, as when moving on; else the caret at its end.
    void MoveTo(int i, bool selectAll) {
        wxTextCtrl& field = Field(i);
        field.SetFocus();
        if (selectAll) field.SelectAll();
        else field.SetInsertionPointEnd();
    }

    wxPanel* m_panel;
    std::array<wxTextCtrl*, kFields> m_fields{};
    std::array<wxStaticText*, kFields - 1> m_dots{};
    int m_committedField = -1;  // reported already while it keeps the focus
};

}  // namespace

std::unique_ptr<ControlView> MakeIpAddressView(wxWindow* parent, afx::Control& model, PageContext& context) {
    return std::make_unique<IpAddressView>(parent, model, context);
}

}  // namespace wxui
