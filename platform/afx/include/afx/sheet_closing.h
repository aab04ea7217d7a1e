// Closing the property sheet without losing what a person typed. The pages apply their changes
// with buttons of their own, in OK/Cancel pairs: a default push button of the page's template and
// the push button after it (the network page's Modify/OK with its Cancel, the firewall page's
// General pair and its exception list's pair). A pair holds a change not yet applied while its
// Cancel is enabled and shown, which is how every one of these pages shows it. Before the sheet
// closes, each page holding one is shown and the person is asked: apply (the pair's OK is
// pressed, as a person presses it), discard, or go back. Both window systems close through this.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/cstring.h"
#include "afx/property_sheet.h"

namespace afx {

struct ButtonPair {
    int apply = 0;
    int discard = 0;
};

// The pairs of a page's window that hold a change not yet applied; none before the window exists.
std::vector<ButtonPair> UnappliedChanges(CPropertyPage& page);

// The sheet's own texts, in the pages' language (the host looks them up).
struct SheetTexts {
    CString close;              // the sheet's one button
    CString unappliedQuestion;  // the first "%s" stands for the page's title
    CString apply, discard, goBack;
};

// The question's answers: IDYES applies, IDNO discards, anything else goes back.
constexpr UINT kUnappliedQuestionType = MB_YESNOCANCEL | MB_ICONQUESTION;

// The host's count of the commands that failed (the service's standing failure, 0 for none): a
// page's apply on closing after which it grew did not take, even where the page itself shows
// nothing of it, and the sheet stays open on that page. Without a source, only the page's own
// buttons tell.
void SetFailureCountSource(std::function<uint64_t()> source);

// True when the sheet may close now: no page holds an unapplied change, or the person answered
// each page that does with discard, or with apply after which the page holds none. False when
// the person goes back, the page cannot be shown, or the page kept the change when asked to apply
// it (it refused the input, as a missing address) or the service refused it: the sheet then stays
// open on that page.
// showPage shows page index as a click on its tab would.
bool MayCloseSheet(PropertySheet& sheet, const SheetTexts& texts, const std::function<bool(int)>& showPage);

}  // namespace afx
