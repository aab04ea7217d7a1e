#include "pages/monitor/rate_answer.h"

#include "markup/Markup.h"

namespace monitor {
namespace {

CString NextData(CMarkup& xml, const char16_t* name) {
    xml.FindChildElem(name);
    return xml.GetChildData();
}

void ReadBlock(CMarkup& xml, bool bTcp, std::vector<RateEntry>& entries) {
    if (!xml.FindChildElem(bTcp ? _T("TCP") : _T("UDP"))) return;
    xml.IntoElem();
    while (xml.FindChildElem(_T("Local"))) {
        RateEntry entry;
        entry.local = xml.GetChildData();
        if (bTcp) entry.remote = NextData(xml, _T("Remote"));
        entry.up = NextData(xml, _T("Up"));
        entry.down = NextData(xml, _T("Down"));
        entries.push_back(std::move(entry));
    }
    xml.OutOfElem();
}

}  // namespace

RateAnswer ReadRateAnswer(CMarkup& xml) {
    RateAnswer answer;
    ReadBlock(xml, true, answer.tcp);
    ReadBlock(xml, false, answer.udp);
    return answer;
}

}  // namespace monitor
