#include "pages/firewall/firewall_page.h"

#include <iterator>

#include "pages/common/page_heading.h"
#include "localization/localized_text.h"
#include "localization/module_state.h"
#include "resources/resource_ids.h"

namespace {

// String ids must run without gaps in table order, because SetCaptions turns an id into an index
// by subtracting the first one.
struct CaptionText {
    UINT stringId;
    const char16_t* key;
};

// Looked up in this order, one lookup each.
constexpr CaptionText kCaptionTexts[] = {
    {13264, u"IDS_WFCOMMONT"},  {13265, u"IDS_WFMESS"},       {13266, u"IDS_WFUSER"},    {13267, u"IDS_WFMESSUSER"},
    {13268, u"IDS_WFSTOPUSER"}, {13269, u"IDS_WFMESSSTOPUSER"}, {13270, u"IDS_WFEXCEPTION"}, {13271, u"IDS_WFPROPATH"},
    {13272, u"IDS_WFPORTNAME"}, {13273, u"IDS_WFPORTNUMBER"}, {13274, u"IDS_WFTCP"},     {13275, u"IDS_WFUDP"},
    {13276, u"IDS_WFOK"},       {13277, u"IDS_WFCANCLE"},     {13278, u"IDS_WFDELETE"},  {13279, u"IDS_WFBROWSE"},
    {13280, u"IDS_WFADDPROG"},  {13281, u"IDS_WFADDPORT"},
};

// The string id must also occur in kCaptionTexts; otherwise the index computed from it falls
// outside the loaded texts.
struct CaptionTarget {
    int controlId;
    UINT stringId;
};

// Set in this order; both OK buttons share one text, as do both Cancel buttons.
constexpr CaptionTarget kCaptionTargets[] = {
    {IDC_FIREWALL_GENERAL_GROUP, 13264},   {IDC_FIREWALL_STATUS_TEXT, 13265},
    {IDC_FIREWALL_ENABLE, 13266},          {IDC_FIREWALL_ENABLE_NOTE, 13267},
    {IDC_FIREWALL_DISABLE, 13268},         {IDC_FIREWALL_DISABLE_NOTE, 13269},
    {IDC_FIREWALL_EXCEPTIONS_GROUP, 13270}, {IDC_FIREWALL_PROGRAM_PATH_LABEL, 13271},
    {IDC_FIREWALL_PORT_NAME_LABEL, 13272}, {IDC_FIREWALL_PORT_NUMBER_LABEL, 13273},
    {IDC_FIREWALL_TCP, 13274},             {IDC_FIREWALL_UDP, 13275},
    {IDOK, 13276},                         {IDCANCEL, 13277},
    {IDC_FIREWALL_DELETE, 13278},          {IDC_FIREWALL_EXCEPTIONS_OK, 13276},
    {IDC_FIREWALL_EXCEPTIONS_CANCEL, 13277}, {IDC_FIREWALL_BROWSE, 13279},
    {IDC_FIREWALL_ADD_PROGRAM, 13280},     {IDC_FIREWALL_ADD_PORT, 13281},
};

}  // namespace

BEGIN_MESSAGE_MAP(CFireWallPage, CPropertyPage)
    ON_BN_CLICKED(IDOK, &CFireWallPage::OnGeneralOkClicked)
    ON_BN_CLICKED(IDCANCEL, &CFireWallPage::OnGeneralCancelClicked)
    ON_BN_CLICKED(IDC_FIREWALL_ENABLE, &CFireWallPage::OnEnableClicked)
    ON_BN_CLICKED(IDC_FIREWALL_DISABLE, &CFireWallPage::OnDisableClicked)
    ON_BN_CLICKED(IDC_FIREWALL_BROWSE, &CFireWallPage::OnBrowseClicked)
    ON_BN_CLICKED(IDC_FIREWALL_ADD_PROGRAM, &CFireWallPage::OnAddProgramClicked)
    ON_BN_CLICKED(IDC_FIREWALL_DELETE, &CFireWallPage::OnDeleteClicked)
    ON_BN_CLICKED(IDC_FIREWALL_ADD_PORT, &CFireWallPage::OnAddPortClicked)
    ON_EN_KILLFOCUS(IDC_FIREWALL_PORT_NUMBER, &CFireWallPage::OnPortNumberKillFocus)
    ON_NOTIFY(NM_CLICK, IDC_FIREWALL_EXCEPTION_LIST, &CFireWallPage::OnExceptionListClick)
    ON_NOTIFY(LVN_KEYDOWN, IDC_FIREWALL_EXCEPTION_LIST, &CFireWallPage::OnExceptionListKeyDown)
    ON_BN_CLICKED(IDC_FIREWALL_EXCEPTIONS_OK, &CFireWallPage::OnExceptionsOkClicked)
    ON_BN_CLICKED(IDC_FIREWALL_EXCEPTIONS_CANCEL, &CFireWallPage::OnExceptionsCancelClicked)
END_MESSAGE_MAP()

CFireWallPage::CFireWallPage() : CPropertyPage(IDD_FIREWALL) {
    g_strFirewallTitle = LoadLocalizedText(g_strLanguageFile, 13263, _T("IDS_TITLENETWORKFIREWALL"));
    m_psp.dwFlags |= PSP_USETITLE;
    m_strCaption = g_strFirewallTitle;
    // Only the pointer is stored, so the text is held in a member and must stay unchanged while
    // the page can still be created from it.
    m_psp.pszTitle = m_strCaption;
    m_psp.dwFlags &= ~PSP_HASHELP;
    m_psp.dwFlags |= PSP_USEHICON;
    m_psp.hIcon = AfxLoadIcon(IDI_FIREWALL);
}

CFireWallPage::~CFireWallPage() = default;

void CFireWallPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    // Radio bindings name the first button of a group and store a zero-based index: 0 is enabled
    // here, and TCP for the protocol.
    DDX_Radio(pDX, IDC_FIREWALL_ENABLE, m_nFirewallState);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Text(pDX, IDC_FIREWALL_PROGRAM_PATH, m_strProgramPath);
    DDX_Text(pDX, IDC_FIREWALL_PORT_NAME, m_strPortName);
    DDX_Text(pDX, IDC_FIREWALL_PORT_NUMBER, m_strPortNumber);
    DDX_Radio(pDX, IDC_FIREWALL_TCP, m_nProtocol);
    DDX_Control(pDX, IDC_FIREWALL_EXCEPTION_LIST, m_ExceptionList);
    DDX_Control(pDX, IDC_FIREWALL_EXCEPTIONS_OK, m_btnExceptionsOK);
    DDX_Control(pDX, IDC_FIREWALL_EXCEPTIONS_CANCEL, m_btnExceptionsCancel);
    DDX_Control(pDX, IDC_FIREWALL_STATUS_ICON, m_StatusIcon);
    DDX_Text(pDX, IDC_FIREWALL_STATUS_TEXT, m_strStatus);
}

BOOL CFireWallPage::OnInitDialog() {
    // Comes first because it runs the exchange that attaches the button, list and icon members to
    // their windows, which the later steps use.
    CPropertyPage::OnInitDialog();
    pages::SetPageHeading(*this, m_TitleFont, IDC_FIREWALL_HEADING);
    SetCaptions();
    SetUpExceptionList();
    // Has to follow SetCaptions: both write the status text, and the state read here must replace
    // the general caption.
    RefreshFirewallState();
    LoadExceptionList();
    return TRUE;
}

void CFireWallPage::SetCaptions() {
    CString texts[std::size(kCaptionTexts)];
    for (size_t i = 0; i < std::size(kCaptionTexts); ++i)
        texts[i] = LoadLocalizedText(g_strLanguageFile, kCaptionTexts[i].stringId, kCaptionTexts[i].key);
    // The distance from the first id is the index: 13278, for the delete button, gives 14, the
    // IDS_WFDELETE text.
    for (const CaptionTarget& target : kCaptionTargets)
        SetDlgItemText(target.controlId, texts[target.stringId - kCaptionTexts[0].stringId]);
}
