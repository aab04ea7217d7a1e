// Mnemonics: the letter after "&" in a caption ("端口名称(&N):", "Port &name:"), which Alt and
// that letter reach from anywhere on the page. "&&" shows one "&" and marks nothing.
#pragma once

#include <vector>

#include "afx/control_model.h"
#include "base/cstring.h"

namespace afx {

// The caption's marked letter, upper case; 0 when it marks none.
char16_t Mnemonic(const CString& caption);
// Whether a control of this kind carries a mnemonic in its caption (labels, group boxes and the
// buttons of every kind).
bool TakesMnemonic(ControlKind kind);
// The control Alt and the caption's letter reach: for a label or group box the one it names, the
// next in tab order that is neither of them nor a picture (null when none follows); a button,
// check box or radio itself.
Control* MnemonicTarget(DialogModel& dialog, Control& marked);

}  // namespace afx
