/*
 * Shows a message in a modal box, so the caller does not continue until the user dismisses it.
 */
#include "pages/monitor/monitor_messages.h"

#include "afx/window_system.h"
#include "localization/localized_text.h"
#include "localization/module_state.h"

namespace monitor {

void ShowMessage(const MonitorMessage& message) {
    AfxMessageBox(LoadLocalizedText(g_strLanguageFile, message.stringId, message.key), MB_OK);
}

}  // namespace monitor
