// The General group: the firewall's state, its two radios and their OK and Cancel.
#include "pages/firewall/firewall_commands.h"
#include "pages/firewall/firewall_page.h"
#include "localization/localized_text.h"
#include "localization/module_state.h"
#include "resources/resource_ids.h"

using namespace firewall;

namespace {

// Radio values of the group: the index of the checked radio.
constexpr int kFirewallOnRadio = 0;
constexpr int kFirewallOffRadio = 1;

// The state answer is a short number; anything longer is an error text.
constexpr int kLongestStateAnswer = 1;

}  // namespace

void CFireWallPage::RefreshFirewallState() {
    m_btnOK.EnableWindow(FALSE);
    m_btnCancel.EnableWindow(FALSE);
    const CString answer = SendCommand(kFirewallIsOn, _T(""), _T(""));
    int nState = 0;
    if (answer.GetLength() <= kLongestStateAnswer) {
        nState = DecimalToInt(answer);
    } else {
        OutputDebugString(answer);
    }
    if (nState != 0) {
        m_StatusIcon.SetIcon(AfxLoadIcon(IDI_FIREWALL_ON));
        m_strStatus = LoadLocalizedText(g_strLanguageFile, 13234, _T("IDS_FIREWALLSTATUSENABLE"));
        m_nFirewallState = kFirewallOnRadio;
    } else {
        m_StatusIcon.SetIcon(AfxLoadIcon(IDI_FIREWALL_OFF));
        m_strStatus = LoadLocalizedText(g_strLanguageFile, 13235, _T("IDS_FIREWALLSTATUSUNABLE"));
        m_nFirewallState = kFirewallOffRadio;
    }
    UpdateData(FALSE);
}

void CFireWallPage::OnEnableClicked() { OnFirewallRadioClicked(); }

void CFireWallPage::OnDisableClicked() { OnFirewallRadioClicked(); }

// Only a change of the checked radio opens the group's OK and Cancel; a click on the radio
// already checked leaves them as they are.
void CFireWallPage::OnFirewallRadioClicked() {
    const int nPrevious = m_nFirewallState;
    UpdateData(TRUE);
    if (m_nFirewallState == nPrevious) return;
    m_btnOK.EnableWindow(TRUE);
    m_btnCancel.EnableWindow(TRUE);
}

// The command of the checked radio goes out whatever the state last read; the refresh then
// shows what the firewall really is.
void CFireWallPage::OnGeneralOkClicked() {
    m_btnOK.EnableWindow(FALSE);
    m_btnCancel.EnableWindow(FALSE);
    UpdateData(TRUE);
    const FirewallCommand& command = m_nFirewallState == kFirewallOnRadio ? kFirewallEnable : kFirewallDisable;
    const CString answer = SendCommand(command, _T(""), _T(""));
    if (!answer.IsEmpty()) OutputDebugString(answer);
    RefreshFirewallState();
}

void CFireWallPage::OnGeneralCancelClicked() { RefreshFirewallState(); }
