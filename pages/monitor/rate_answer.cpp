/*
 * Walks the parsed answer forward once, TCP block then UDP, copying each element's text into one
 * shared buffer and recording entries as positions in it.
 */
#include "pages/monitor/rate_answer.h"

#include "markup/Markup.h"

namespace monitor {
namespace {

TextSpan Keep(CMarkup& xml, std::u16string& texts) {
    const CString& text = xml.GetChildDataRef();
    // The offset is taken before appending: with 10 units held, a 12-unit text gets {10, 12} and
    // the next starts at 22. Offsets stay valid if the buffer moves.
    const TextSpan span{static_cast<uint32_t>(texts.size()), static_cast<uint32_t>(text.GetLength())};
    texts += text.str();
    return span;
}

TextSpan KeepNext(CMarkup& xml, const char16_t* name, std::u16string& texts) {
    xml.FindChildElem(name);
    return Keep(xml, texts);
}

void ReadBlock(CMarkup& xml, bool bTcp, RateAnswer& answer, std::vector<RateEntry>& entries) {
    if (!xml.FindChildElem(bTcp ? _T("TCP") : _T("UDP"))) return;
    xml.IntoElem();
    while (xml.FindChildElem(_T("Local"))) {
        RateEntry entry;
        entry.local = Keep(xml, answer.texts);
        // A UDP entry keeps the default span {0, 0}, which reads as empty text.
        if (bTcp) entry.remote = KeepNext(xml, _T("Remote"), answer.texts);
        entry.up = KeepNext(xml, _T("Up"), answer.texts);
        entry.down = KeepNext(xml, _T("Down"), answer.texts);
        entries.push_back(entry);
    }
    // Makes the block the current child again, so that the search for UDP continues among its
    // siblings.
    xml.OutOfElem();
}

}  // namespace

RateAnswer ReadRateAnswer(CMarkup& xml, size_t answerLength) {
    RateAnswer answer;
    answer.texts.reserve(answerLength);
    ReadBlock(xml, true, answer, answer.tcp);
    ReadBlock(xml, false, answer, answer.udp);
    return answer;
}

}  // namespace monitor
