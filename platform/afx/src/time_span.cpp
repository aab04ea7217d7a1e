/*
 * Expands a pattern such as %H:%M:%S from the length of a span, whose sign is dropped.
 */
#include "afx/time_span.h"

namespace {
void AppendTwoDigits(CString& out, long long value) {
    CString number;
    number.Format(_T("%d"), static_cast<int>(value));
    if (value < 10) out += u'0';
    out += number;
}
}  // namespace

CString CTimeSpan::Format(const CString& format) const {
    const long long seconds = m_seconds < 0 ? -m_seconds : m_seconds;
    CString out;
    // For 93784 seconds %D gives 1, %H 02, %M 03 and %S 04; hours wrap at 24, so a pattern without
    // %D loses the days.
    for (int i = 0; i < format.GetLength(); ++i) {
        const char16_t ch = format[i];
        // A percent sign at the very end has no code after it and is copied.
        if (ch != u'%' || i + 1 == format.GetLength()) { out += ch; continue; }
        switch (format[++i]) {
            case u'H': AppendTwoDigits(out, seconds / 3600 % 24); break;
            case u'M': AppendTwoDigits(out, seconds / 60 % 60); break;
            case u'S': AppendTwoDigits(out, seconds % 60); break;
            case u'D': { CString days; days.Format(_T("%d"), static_cast<long long>(seconds / 86400)); out += days; break; }
            case u'%': out += u'%'; break;
            default: out += u'%'; out += format[i]; break;
        }
    }
    return out;
}
