/*
 * Supplies a page built from a template and an icon held in memory, whose handlers append a line
 * to events for the input they receive. A ProbeResources must be alive while the page is set up,
 * since it registers both under number 990. OnInitDialog fills the combo box and the list, the
 * message map leads notifications to the handlers, and onPush and onTimer let a test add an action
 * of its own.
 */
#include "probe_page.h"

#include <cstring>

namespace {

// The ids must match ProbePage::Id, which counts up from kLabel = 100: kPush is 101 and kIcon 111.
// A name inserted in the enum shifts those after it.
constexpr char kTemplate[] = R"(<dialog id="990" caption="Probe" width="300" height="200" font="Microsoft Sans Serif" size="8">
  <control id="100" kind="static" x="5" y="5" w="80" h="9" caption="Label"/>
  <control id="101" kind="button" style="default" x="5" y="18" w="50" h="14" caption="Push"/>
  <control id="102" kind="checkbox" x="60" y="20" w="60" h="10" caption="Check"/>
  <control id="103" kind="radio" style="group" x="125" y="20" w="40" h="10" caption="One"/>
  <control id="104" kind="radio" x="170" y="20" w="40" h="10" caption="Two"/>
  <control id="105" kind="combobox" style="dropdownlist" x="5" y="38" w="100" h="60"/>
  <control id="106" kind="edit" style="border autohscroll" x="110" y="38" w="80" h="12"/>
  <control id="107" kind="ipaddress" style="clientedge" x="195" y="38" w="95" h="13"/>
  <control id="108" kind="listview" style="report border" x="5" y="58" w="290" h="100"/>
  <control id="109" kind="edit" style="border center" disabled="true" x="5" y="165" w="80" h="12"/>
  <control id="110" kind="groupbox" x="100" y="160" w="120" h="35" caption="Group"/>
  <control id="111" kind="icon" image="990" style="center" x="240" y="160" w="21" h="21"/>
</dialog>)";

constexpr char kIcon[] = R"(/* XPM */
static char *probe[] = {
"4 4 2 1",
"  c None",
"x c #2060C0",
" xx ",
"xxxx",
"xxxx",
" xx "};
)";

// The entries point at the arrays above without copying them, and strlen leaves the closing zero
// out of the size.
const afx::ResourceFile kFiles[] = {
    {"dialogs/990.xml", reinterpret_cast<const unsigned char*>(kTemplate), std::strlen(kTemplate)},
    {"icons/990.xpm", reinterpret_cast<const unsigned char*>(kIcon), std::strlen(kIcon)},
};
const afx::ResourceSet kResources{kFiles, std::size(kFiles)};

}  // namespace

ProbeResources::ProbeResources() {
    AfxInitExtensionModule(m_module, &kResources);
    new CDynLinkLibrary(m_module);  // owned by the chain
}

ProbeResources::~ProbeResources() { AfxTermExtensionModule(m_module); }

// A control without an entry, such as kFixedEdit or kGroup, leaves nothing in events. kEdit
// reports only the loss of focus, not the typing.
BEGIN_MESSAGE_MAP(ProbePage, CPropertyPage)
    ON_BN_CLICKED(ProbePage::kPush, &ProbePage::OnPush)
    ON_BN_CLICKED(ProbePage::kCheck, &ProbePage::OnCheck)
    ON_BN_CLICKED(ProbePage::kRadioOne, &ProbePage::OnRadioOne)
    ON_BN_CLICKED(ProbePage::kRadioTwo, &ProbePage::OnRadioTwo)
    ON_CBN_SELCHANGE(ProbePage::kCombo, &ProbePage::OnComboChanged)
    ON_EN_KILLFOCUS(ProbePage::kEdit, &ProbePage::OnEditLeft)
    ON_NOTIFY(NM_CLICK, ProbePage::kList, &ProbePage::OnListClick)
    ON_NOTIFY(IPN_FIELDCHANGED, ProbePage::kAddress, &ProbePage::OnFieldChanged)
    ON_WM_TIMER()
END_MESSAGE_MAP()

BOOL ProbePage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    for (const char16_t* entry : {u"first", u"second", u"third"}) Combo().AddString(entry);
    CListCtrl& list = List();
    list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    m_images.Create(14, 14, ILC_COLOR24 | ILC_MASK, 1, 1);
    m_images.Add(AfxLoadIcon(990));
    // The list is given a pointer, so m_images is a member and not a local of this method.
    list.SetImageList(&m_images, LVSIL_SMALL);
    list.InsertColumn(0, u"Name", LVCFMT_LEFT, 150);
    list.InsertColumn(1, u"Detail", LVCFMT_LEFT, 150);
    for (int row = 0; row < 5; ++row) {
        CString name, detail;
        name.Format(u"row %d", row);
        detail.Format(u"detail %d", row);
        // The last argument is an image index: 0 is the icon added above. The row must exist
        // before SetItemText can fill its second column.
        list.InsertItem(row, name, 0);
        list.SetItemText(row, 1, detail);
    }
    return TRUE;
}

void ProbePage::OnPush() {
    // Recorded before the callback runs, so the click stands ahead of whatever onPush causes.
    Record("clicked 101");
    if (onPush) onPush();
}

void ProbePage::OnTimer(UINT_PTR id) {
    Record("timer " + std::to_string(id));
    if (onTimer) onTimer(id);
}

void ProbePage::OnListClick(NMHDR* header, LRESULT*) {
    const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
    UINT flags = 0;
    // Tells the check box from the rest of the row: a click on the box of row 2 gives "click row 2
    // box", one beside the rows "click row -1 text".
    const int row = List().HitTest(click->ptAction, &flags);
    Record("click row " + std::to_string(row) + ((flags & LVHT_ONITEMSTATEICON) ? " box" : " text"));
}

void ProbePage::OnFieldChanged(NMHDR* header, LRESULT* result) {
    auto* change = reinterpret_cast<NMIPADDRESS*>(header);
    Record("field " + std::to_string(change->iField) + "=" + std::to_string(change->iValue));
    // The sender reads iValue back after the handler returns. With 99 in field 0, events gets
    // "field 0=99", the value as it arrived, and the field is then given 42.
    if (change->iValue == kReplaced) change->iValue = kReplacement;
    *result = 0;
}
