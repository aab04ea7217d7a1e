/*
 * Joins tagged items into one parameter text, then splits that text again and accepts it only if
 * the same items come back.
 */
#include "pages/firewall/firewall_commands.h"

#include <vector>

namespace firewall {
namespace {

constexpr char16_t kItemSeparator[] = u"%%";

std::vector<CString> SplitItems(const CString& strParam) {
    std::vector<CString> items;
    int start = 0;
    for (int end = strParam.Find(kItemSeparator); end >= 0; end = strParam.Find(kItemSeparator, start)) {
        items.push_back(strParam.Mid(start, end - start));
        start = end + 2;
    }
    items.push_back(strParam.Mid(start));
    return items;
}

}  // namespace

bool JoinParamItems(std::initializer_list<ParamItem> items, CString& strParam, CString& strRefusal) {
    std::vector<CString> tagged;
    strParam.Empty();
    for (const ParamItem& item : items) {
        tagged.push_back(CString(item.tag) + _T("**") + item.value);
        if (tagged.size() > 1) strParam += kItemSeparator;
        strParam += tagged.back();
    }
    // With tag SZ the value a%%b joins to SZ**a%%b but splits into SZ**a and b, so the comparison
    // fails. An empty item list is refused too, as splitting an empty text still yields one item.
    if (SplitItems(strParam) == tagged) return true;
    strRefusal = _T("not sent: the parameter text ") + strParam + _T(" would not read back as the items it was made of");
    strParam.Empty();
    return false;
}

}  // namespace firewall
