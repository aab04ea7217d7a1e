// CTimeSpan: a signed count of seconds, formatted with %H %M %S (hours within the day, minutes,
// seconds, two digits each) and %D (whole days); other characters are copied.
#pragma once

#include <cstdint>

#include "base/cstring.h"

class CTimeSpan {
public:
    CTimeSpan() = default;
    explicit CTimeSpan(int64_t seconds) : m_seconds(seconds) {}
    CTimeSpan(long days, int hours, int minutes, int seconds)
        : m_seconds(((int64_t(days) * 24 + hours) * 60 + minutes) * 60 + seconds) {}
    CTimeSpan& operator+=(const CTimeSpan& other) { m_seconds += other.m_seconds; return *this; }
    CString Format(const CString& format) const;

private:
    int64_t m_seconds = 0;
};
