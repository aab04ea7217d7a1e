/*
 * Decides whether a sheet may close while pages hold changes that were not applied. A change is
 * recognized from the buttons alone: a default push button followed by an enabled, visible push
 * button. Each such page is shown and the user asked; applying means clicking the page's own
 * buttons and then checking both the buttons and a failure counter.
 */
#include "afx/sheet_closing.h"

#include <algorithm>

#include "afx/input.h"
#include "afx/window_system.h"

namespace afx {
namespace {

bool IsPushButton(const Control& control) { return control.kind == ControlKind::Button; }

bool IsDefaultPushButton(const Control& control) {
    return IsPushButton(control) && control.tmpl && control.tmpl->HasStyle("default");
}

CString WithTitle(const CString& question, const CString& title) {
    const int at = question.Find(CString(u"%s"));
    // Only the first "%s" is replaced. In "Apply %s?" it is at 6, so Left(6) keeps "Apply " and
    // Mid(8) keeps "?".
    return at < 0 ? question : question.Left(at) + title + question.Mid(at + 2);
}

int Ask(CPropertyPage& page, const SheetTexts& texts) {
    return CurrentWindowSystem().MessageBox({&page, WithTitle(texts.unappliedQuestion, PageTitle(page)), CString(),
                                             kUnappliedQuestionType, {texts.apply, texts.discard, texts.goBack}});
}

std::function<uint64_t()>& FailureCount() {
    static std::function<uint64_t()> source;
    return source;
}

// Without a source the count stays 0, and Apply goes by the buttons alone.
uint64_t FailuresNow() { return FailureCount() ? FailureCount()() : 0; }

// Presses each pair's OK; true when the page then holds no unapplied change and the service
// refused none of it.
bool Apply(CPropertyPage& page) {
    // Must be read before the clicks: a rise from 3 to 4 then marks a refusal, while older
    // failures do not count.
    const uint64_t before = FailuresNow();
    // The pairs are collected before the first click, so handlers that enable or disable buttons
    // do not disturb the loop.
    for (const ButtonPair& pair : UnappliedChanges(page)) input::Click(page, pair.apply);
    const uint64_t after = FailuresNow();
    return UnappliedChanges(page).empty() && (after == 0 || after <= before);
}

}  // namespace

void SetFailureCountSource(std::function<uint64_t()> source) { FailureCount() = std::move(source); }

std::vector<ButtonPair> UnappliedChanges(CPropertyPage& page) {
    std::vector<ButtonPair> pairs;
    DialogModel* dialog = page.Dialog();
    if (!dialog) return pairs;
    const auto& controls = dialog->Controls();
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        if (!IsDefaultPushButton(**it)) continue;
        // Controls of other kinds may stand between the two buttons; only the order of the push
        // buttons matters.
        const auto partner = std::find_if(it + 1, controls.end(), [](const auto& c) { return IsPushButton(*c); });
        if (partner == controls.end()) continue;
        const Control& discard = **partner;
        if (discard.enabled && discard.visible) pairs.push_back({(*it)->id, discard.id});
    }
    return pairs;
}

bool MayCloseSheet(PropertySheet& sheet, const SheetTexts& texts, const std::function<bool(int)>& showPage) {
    for (int i = 0; i < sheet.PageCount(); ++i) {
        CPropertyPage& page = sheet.Page(i);
        if (UnappliedChanges(page).empty()) continue;
        if (!showPage(i)) return false;
        const int answer = Ask(page, texts);
        // Discarding leaves the page as it is and moves on; a later page can still keep the sheet
        // open.
        if (answer == IDNO) continue;
        if (answer != IDYES || !Apply(page)) return false;
    }
    return true;
}

}  // namespace afx
