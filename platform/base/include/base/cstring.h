// CString: the framework's UTF-16 text. All text inside the module is UTF-16;
// conversion to UTF-8 happens only at the edges, through ToUtf8/FromUtf8.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

using TCHAR = char16_t;
using LPCTSTR = const char16_t*;
using LPTSTR = char16_t*;
#define _T(text) u##text

// Whether two texts have the same units, by memcmp: the standard library compares these
// characters one at a time.
inline bool SameUnits(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

class CString {
public:
    CString() = default;
    CString(const char16_t* text) : m_text(text ? text : u"") {}  // NOLINT: implicit as in the framework
    CString(std::u16string text) : m_text(std::move(text)) {}     // NOLINT
    CString(std::u16string_view text) : m_text(text) {}            // NOLINT
    CString(const char16_t* text, int length) : m_text(text, static_cast<size_t>(length)) {}
    CString(char16_t ch, int repeat) : m_text(static_cast<size_t>(repeat), ch) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const char16_t* GetString() const { return m_text.c_str(); }
    operator LPCTSTR() const { return m_text.c_str(); }  // NOLINT: as the framework
    char16_t GetAt(int index) const { return m_text.at(static_cast<size_t>(index)); }
    char16_t operator[](int index) const { return GetAt(index); }

    const std::u16string& str() const { return m_text; }
    // Replaces the text in the storage this text has, where it is large enough; the characters
    // may be this text's own.
    void SetString(const char16_t* text, int length) { m_text.assign(text, static_cast<size_t>(length)); }

    int CompareNoCase(const CString& other) const;  // ASCII and Latin letters fold; others compare as is

    int Find(char16_t ch, int start = 0) const;
    int Find(const CString& sub, int start = 0) const;
    int ReverseFind(char16_t ch) const;
    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;

    CString& operator+=(const CString& other) { m_text += other.m_text; return *this; }
    CString& operator+=(char16_t ch) { m_text += ch; return *this; }
    friend CString operator+(CString a, const CString& b) { a += b; return a; }
    friend CString operator+(CString a, const char16_t* b) { a += CString(b); return a; }
    friend CString operator+(const char16_t* a, const CString& b) { return CString(a) + b; }
    friend bool operator==(const CString& a, const CString& b) { return SameUnits(a.m_text, b.m_text); }
    friend bool operator==(const CString& a, const char16_t* b) { return a.m_text == (b ? b : u""); }
    friend auto operator<=>(const CString& a, const CString& b) { return a.m_text <=> b.m_text; }

    // Format with the conversions the pages use: %s (text), %d %u (integers), %.Nf %f (double)
    // and %%. Arguments are typed values, never read through varargs: an argument that does
    // not fit its conversion, or a missing one, is written as "?" instead of reading memory.
    using FormatArg = std::variant<long long, unsigned long long, double, std::u16string>;
    template <class... Args>
    void Format(const CString& format, const Args&... args) {
        std::vector<FormatArg> list{ToArg(args)...};
        m_text = FormatList(format.m_text, list);
    }
    static std::u16string FormatList(std::u16string_view format, const std::vector<FormatArg>& args);

private:
    friend void FromUtf8(std::string_view text, CString& into);

    static FormatArg ToArg(const CString& v) { return v.m_text; }
    static FormatArg ToArg(const char16_t* v) { return std::u16string(v ? v : u""); }
    static FormatArg ToArg(double v) { return v; }
    static FormatArg ToArg(int v) { return static_cast<long long>(v); }
    static FormatArg ToArg(long v) { return static_cast<long long>(v); }
    static FormatArg ToArg(long long v) { return v; }
    static FormatArg ToArg(unsigned v) { return static_cast<unsigned long long>(v); }
    static FormatArg ToArg(unsigned long v) { return static_cast<unsigned long long>(v); }
    static FormatArg ToArg(unsigned long long v) { return v; }

    std::u16string m_text;
};

// UTF-8 <-> UTF-16 at the edges. Invalid sequences (bad UTF-8, lone surrogates) become U+FFFD.
std::string ToUtf8(const CString& text);
std::string ToUtf8(std::u16string_view text);
CString FromUtf8(std::string_view text);
// The same, written into a text whose storage is kept: converting many texts into one allocates
// only when a text is longer than all before it.
void FromUtf8(std::string_view text, CString& into);

// The pages' decimal conversion: leading white space skipped, one sign accepted, digits read up
// to the first non-digit, 0 without digits. Saturates instead of overflowing.
long long DecimalToInt64(const CString& text);
int DecimalToInt(const CString& text);  // DecimalToInt64 saturated to the 32-bit range
