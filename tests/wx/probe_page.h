// A page with one control of every kind, on a template of its own, that records what reaches
// it: the tests of the window system drive it with real input and read the record.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "afx/afx.h"

class ProbePage : public CPropertyPage {
public:
    static constexpr UINT kTemplateId = 990;
    enum Id {
        kLabel = 100, kPush, kCheck, kRadioOne, kRadioTwo, kCombo, kEdit, kAddress, kList, kFixedEdit, kGroup, kIcon
    };
    // IPN_FIELDCHANGED with this value is answered with kReplacement.
    static constexpr int kReplaced = 99;
    static constexpr int kReplacement = 42;

    ProbePage() : CPropertyPage(kTemplateId) {}

    CComboBox& Combo() { return *static_cast<CComboBox*>(GetDlgItem(kCombo)); }
    CListCtrl& List() { return *static_cast<CListCtrl*>(GetDlgItem(kList)); }

    std::vector<std::string> events;
    std::function<void()> onPush;
    std::function<void(UINT_PTR)> onTimer;

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id);

    DECLARE_MESSAGE_MAP()

private:
    void Record(const std::string& event) { events.push_back(event); }
    void OnPush();
    void OnCheck() { Record("clicked 102"); }
    void OnRadioOne() { Record("clicked 103"); }
    void OnRadioTwo() { Record("clicked 104"); }
    void OnComboChanged() { Record("selchange " + std::to_string(Combo().GetCurSel())); }
    void OnEditLeft() { Record("killfocus 106"); }
    void OnListClick(NMHDR* header, LRESULT* result);
    void OnFieldChanged(NMHDR* header, LRESULT* result);

    CImageList m_images;
};

// Registers the probe page's template and picture while it lives.
class ProbeResources {
public:
    ProbeResources();
    ~ProbeResources();

private:
    AFX_EXTENSION_MODULE m_module;
};
