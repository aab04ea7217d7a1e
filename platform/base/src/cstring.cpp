/*
 * Searches, slices, formats and compares CString texts, and converts between UTF-16, UTF-8 and
 * decimal numbers. Positions and counts are UTF-16 units held in int, with -1 for nothing found.
 * Both UTF conversions try blocks of ASCII first, fall back to one character at a time, and put
 * U+FFFD where the input is malformed. The block helpers load their full width unchecked, so a
 * caller first makes sure that many units or bytes remain. Output buffers are sized beforehand and
 * the writers rely on that size.
 */
#include "base/cstring.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <emmintrin.h>
#include <limits>

namespace {

// Folds A to Z and the Latin-1 capitals, whose small forms lie 32 higher: 0xC9 becomes 0xE9. 0xD7
// is the multiplication sign, which has no case, so it is left out.
char16_t FoldCase(char16_t ch) {
    if ((ch >= u'A' && ch <= u'Z') || (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7)) return ch + 32;
    return ch;
}

std::u16string Ascii(const std::string& text) { return {text.begin(), text.end()}; }

// The last letter of conversionText picks the branch: 'f' takes each of the number types as a
// double, 'd' and 'u' take integers only. An argument of another type gives "?".
std::u16string FormatNumber(const char* conversionText, const CString::FormatArg& arg) {
    char buffer[64];
    if (conversionText[std::char_traits<char>::length(conversionText) - 1] == 'f') {
        double value = 0;
        if (auto* d = std::get_if<double>(&arg)) value = *d;
        else if (auto* i = std::get_if<long long>(&arg)) value = static_cast<double>(*i);
        else if (auto* u = std::get_if<unsigned long long>(&arg)) value = static_cast<double>(*u);
        else return u"?";
        std::snprintf(buffer, sizeof buffer, conversionText, value);
    } else {
        const bool isSigned = conversionText[std::char_traits<char>::length(conversionText) - 1] == 'd';
        long long signedValue = 0;
        if (auto* i = std::get_if<long long>(&arg)) signedValue = *i;
        else if (auto* u = std::get_if<unsigned long long>(&arg)) signedValue = static_cast<long long>(*u);
        else return u"?";
        // Both formats are fixed, so a precision, as in "%.2d", has no effect here. 'u' prints the
        // low 32 bits: -1 comes out as 4294967295.
        if (isSigned) std::snprintf(buffer, sizeof buffer, "%lld", signedValue);
        else std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(static_cast<unsigned>(signedValue)));
    }
    return Ascii(buffer);
}

}  // namespace

// Folded units are compared by value, not by a language's sorting order. When one text begins the
// other, the shorter comes first: "AB" against "abc" gives -1.
int CString::CompareNoCase(const CString& other) const {
    const size_t n = std::min(m_text.size(), other.m_text.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t a = FoldCase(m_text[i]), b = FoldCase(other.m_text[i]);
        if (a != b) return a < b ? -1 : 1;
    }
    if (m_text.size() == other.m_text.size()) return 0;
    return m_text.size() < other.m_text.size() ? -1 : 1;
}

int CString::Find(char16_t ch, int start) const {
    if (start < 0 || start > GetLength()) return -1;
    const size_t pos = m_text.find(ch, static_cast<size_t>(start));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const CString& sub, int start) const {
    // A start at the very end is allowed: an empty sub is found there and gives the length,
    // another sub gives -1.
    if (start < 0 || start > GetLength()) return -1;
    const size_t pos = m_text.find(sub.m_text, static_cast<size_t>(start));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char16_t ch) const {
    const size_t pos = m_text.rfind(ch);
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

CString CString::Left(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(m_text.substr(0, static_cast<size_t>(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    // first is clamped before count because count's upper limit depends on it and must not be
    // negative. On six units, Mid(4, 10) keeps first at 4 and cuts count to 2.
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(m_text.substr(m_text.size() - static_cast<size_t>(count)));
}

// Recognised conversions use up the arguments in order; "%%" and unknown ones take none. A
// conversion with no argument left gives "?", and surplus arguments are ignored.
std::u16string CString::FormatList(std::u16string_view format, const std::vector<FormatArg>& args) {
    std::u16string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != u'%') { out += format[i]; continue; }
        if (i + 1 < format.size() && format[i + 1] == u'%') { out += u'%'; ++i; continue; }
        // %s, %d, %u, %f, %.Nf
        std::string conversionText = "%";
        size_t j = i + 1;
        if (j < format.size() && format[j] == u'.') {
            conversionText += '.';
            // conversionText holds at most "%." and two digits here. In "%.123f" the scan stops at
            // the 3, which is no conversion letter, so the text is copied as it stands.
            for (++j; j < format.size() && format[j] >= u'0' && format[j] <= u'9' && conversionText.size() < 4; ++j)
                conversionText += static_cast<char>(format[j]);
        }
        if (j >= format.size()) { out += format.substr(i); break; }
        const char16_t conversion = format[j];
        if (conversion != u's' && conversion != u'd' && conversion != u'u' && conversion != u'f') {
            out += format.substr(i, j - i + 1);
            i = j;
            continue;
        }
        i = j;
        if (next >= args.size()) { out += u'?'; continue; }
        const FormatArg& arg = args[next++];
        if (conversion == u's') {
            const auto* text = std::get_if<std::u16string>(&arg);
            out += text ? *text : u"?";
        } else {
            conversionText += static_cast<char>(conversion);
            out += FormatNumber(conversionText.c_str(), arg);
        }
    }
    return out;
}

std::string ToUtf8(const CString& text) { return ToUtf8(std::u16string_view(text.str())); }

namespace {

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// Answers are mostly ASCII: runs of it are taken sixteen at a time, else four UTF-16 units or
// eight bytes read as one little-endian word.
static_assert(std::endian::native == std::endian::little);
// A unit is ASCII when its upper nine bits are clear, a byte when its top bit is; each mask
// repeats that test across a word. 0x00E9 & 0xFF80 leaves 0x0080, so such a word is refused.
constexpr uint64_t kNonAsciiUnits = 0xFF80FF80FF80FF80ULL;
constexpr uint64_t kNonAsciiBytes = 0x8080808080808080ULL;

bool FourAsciiUnits(const char16_t* units, uint64_t& word) {
    // memcpy reads from any alignment. The first unit lands in the lowest 16 bits, which is why
    // callers take unit k with a shift by 16 * k.
    std::memcpy(&word, units, sizeof word);
    return (word & kNonAsciiUnits) == 0;
}

// Sixteen units at once with SSE2, which every x86-64 processor has: true, with the sixteen
// bytes written, when all of them are ASCII.
bool SixteenAsciiUnits(const char16_t* units, char* out) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + 8));
    // Both halves are merged so that one comparison covers sixteen units. A lane with no bit above
    // 0x7F equals zero and gives two mask bits, so 0xFFFF means that all eight lanes passed.
    const __m128i beyondAscii = _mm_and_si128(_mm_or_si128(low, high), _mm_set1_epi16(static_cast<short>(0xFF80)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyondAscii, _mm_setzero_si128())) != 0xFFFF) return false;
    // Packing saturates, but units below 0x80 come through unchanged. A null out asks for the test
    // alone, as Utf8Length does.
    if (out) _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
    return true;
}

// Sixteen ASCII bytes widened to units at once; false when one of them is not ASCII.
bool SixteenAsciiBytes(const char* bytes, char16_t* out) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    if (_mm_movemask_epi8(chunk) != 0) return false;
    // Interleaving with zero puts a zero above each byte: 0x41 becomes 0x0041. The low and high
    // halves give eight units each.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(chunk, _mm_setzero_si128()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(chunk, _mm_setzero_si128()));
    return true;
}

bool EightAsciiBytes(const char* bytes, uint64_t& word) {
    std::memcpy(&word, bytes, sizeof word);
    return (word & kNonAsciiBytes) == 0;
}

// The length of the UTF-8 form, so that a text is written in one pass into a buffer of its size.
size_t Utf8Length(std::u16string_view text) {
    // These steps must count just what ToUtf8 writes, since it fills the buffer without checking
    // for its end. The units 0x61, 0xE9, 0x20AC and the pair 0xD83D 0xDE00 count 1, 2, 3 and 4
    // bytes, ten in all.
    size_t length = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i + 16 <= text.size() && SixteenAsciiUnits(text.data() + i, nullptr)) {
            length += 16;
            // Fifteen, because the loop's own ++i adds the last one.
            i += 15;
            continue;
        }
        uint64_t word;
        if (i + 4 <= text.size() && FourAsciiUnits(text.data() + i, word)) {
            length += 4;
            i += 3;
            continue;
        }
        const char16_t unit = text[i];
        if (unit < 0x80) length += 1;
        else if (unit < 0x800) length += 2;
        else if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) length += 4, ++i;
        else length += 3;  // a lone surrogate is written as U+FFFD
    }
    return length;
}

// Writes the text's leading ASCII units as bytes; the number of them.
size_t AsciiUnitsToBytes(std::u16string_view text, char* out) {
    // out needs room for text.size() bytes. The last loop picks up what the wide steps leave and
    // stops at the first unit of 0x80 or more, where the caller goes on.
    size_t i = 0;
    while (i + 16 <= text.size() && SixteenAsciiUnits(text.data() + i, out + i)) i += 16;
    uint64_t word;
    while (i + 4 <= text.size() && FourAsciiUnits(text.data() + i, word)) {
        for (int k = 0; k < 4; ++k) out[i + static_cast<size_t>(k)] = static_cast<char>(word >> (16 * k));
        i += 4;
    }
    for (; i < text.size() && text[i] < 0x80; ++i) out[i] = static_cast<char>(text[i]);
    return i;
}

}  // namespace

// A byte a unit is the length of an ASCII text, as answers mostly are: the UTF-8 length is
// counted only from the first unit that is not ASCII, instead of in a pass of its own.
std::string ToUtf8(std::u16string_view text) {
    std::string out(text.size(), '\0');
    size_t i = AsciiUnitsToBytes(text, out.data());
    if (i == text.size()) return out;
    // The bytes already written survive the resize, so only the rest is measured. For the units
    // 0x61, 0x62, 0xE9, i is 2 and the size becomes 2 + 2 = 4. next is taken afterwards because
    // the resize may move the buffer.
    out.resize(i + Utf8Length(text.substr(i)));
    char* next = out.data() + i;
    for (; i < text.size(); ++i) {
        if (i + 16 <= text.size() && SixteenAsciiUnits(text.data() + i, next)) {
            next += 16;
            i += 15;
            continue;
        }
        uint64_t word;
        if (i + 4 <= text.size() && FourAsciiUnits(text.data() + i, word)) {
            for (int k = 0; k < 4; ++k) next[k] = static_cast<char>(word >> (16 * k));
            next += 4;
            i += 3;
            continue;
        }
        char32_t cp = text[i];
        if (cp < 0x80) {
            *next++ = static_cast<char>(cp);
            continue;
        }
        if (IsHighSurrogate(cp) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // Each half carries ten bits: 0xD83D gives 0x3D << 10 = 0xF400, 0xDE00 gives 0x200,
            // and with 0x10000 the result is 0x1F600. The ++i skips the second half, which would
            // otherwise be taken for a lone one.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (IsSurrogate(cp)) {
            cp = 0xFFFD;
        }
        if (cp < 0x800) {
            *next++ = static_cast<char>(0xC0 | (cp >> 6));
            *next++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *next++ = static_cast<char>(0xE0 | (cp >> 12));
            *next++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *next++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *next++ = static_cast<char>(0xF0 | (cp >> 18));
            *next++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *next++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *next++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

namespace {

// Writes the units of text to out, which has room for one unit per byte: every byte gives at most
// one unit but for four-byte forms, which give two. The number of units written.
size_t Utf8ToUnits(std::string_view text, char16_t* out) {
    char16_t* next = out;
    size_t i = 0;
    while (i < text.size()) {
        if (i + 16 <= text.size() && SixteenAsciiBytes(text.data() + i, next)) {
            next += 16;
            i += 16;
            continue;
        }
        uint64_t word;
        if (i + 8 <= text.size() && EightAsciiBytes(text.data() + i, word)) {
            for (int k = 0; k < 8; ++k) next[k] = static_cast<char16_t>((word >> (8 * k)) & 0x7F);
            next += 8;
            i += 8;
            continue;
        }
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            *next++ = lead;
            ++i;
            continue;
        }
        // The lead byte's top bits give the length: 110 two, 1110 three, 11110 four. Zero marks a
        // byte that cannot start a character, such as a following byte met alone.
        const int length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t cp = length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        // A character cut off by the end of text is invalid; testing this first keeps the loop
        // below from reading past the end.
        bool valid = length > 0 && i + static_cast<size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto following = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((following >> 6) != 0x2) valid = false;
            else cp = (cp << 6) | (following & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if (valid && ((length == 2 && cp < 0x80) || (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000) ||
                      IsSurrogate(cp) || cp > 0x10FFFF))
            valid = false;
        // Only the lead byte is consumed, so whatever followed is read afresh: 0xC3 0x41 gives
        // U+FFFD and then 'A', and the overlong 0xC0 0x80 gives U+FFFD twice.
        if (!valid) {
            *next++ = char16_t(0xFFFD);
            ++i;
            continue;
        }
        i += static_cast<size_t>(length);
        if (cp >= 0x10000) {
            // The reverse of the joining in ToUtf8: 0x1F600 leaves 0xF600, whose upper ten bits
            // give 0xD83D and lower ten 0xDE00.
            cp -= 0x10000;
            *next++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *next++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *next++ = static_cast<char16_t>(cp);
        }
    }
    return static_cast<size_t>(next - out);
}

// Eight, or four, ASCII bytes widened to units at once; false when one of them is not ASCII.
bool EightAsciiBytesToUnits(const char* bytes, char16_t* out) {
    const __m128i chunk = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
    if (_mm_movemask_epi8(chunk) != 0) return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(chunk, _mm_setzero_si128()));
    return true;
}

bool FourAsciiBytesToUnits(const char* bytes, char16_t* out) {
    int32_t word;
    std::memcpy(&word, bytes, sizeof word);
    const __m128i chunk = _mm_cvtsi32_si128(word);
    if (_mm_movemask_epi8(chunk) != 0) return false;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(chunk, _mm_setzero_si128()));
    return true;
}

// The whole text as units when it is ASCII, as the short texts of answers mostly are: the part
// that a whole step does not cover is taken by a step that overlaps the one before, instead of
// byte by byte. False, having written some units, when a byte is not ASCII.
bool AsciiToUnits(std::string_view text, char16_t* out) {
    const char* bytes = text.data();
    const size_t size = text.size();
    if (size >= 16) {
        for (size_t i = 0; i + 16 <= size; i += 16)
            if (!SixteenAsciiBytes(bytes + i, out + i)) return false;
        // With 20 bytes the loop takes 0 to 15 and this step 4 to 19; units 4 to 15 are written
        // twice with the same values.
        return size % 16 == 0 || SixteenAsciiBytes(bytes + size - 16, out + size - 16);
    }
    if (size >= 8) return EightAsciiBytesToUnits(bytes, out) && EightAsciiBytesToUnits(bytes + size - 8, out + size - 8);
    if (size >= 4) return FourAsciiBytesToUnits(bytes, out) && FourAsciiBytesToUnits(bytes + size - 4, out + size - 4);
    for (size_t i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
        out[i] = static_cast<char16_t>(bytes[i]);
    }
    return true;
}

}  // namespace

CString FromUtf8(std::string_view text) {
    CString out;
    FromUtf8(text, out);
    return out;
}

void FromUtf8(std::string_view text, CString& into) {
    into.m_text.resize(text.size());
    if (AsciiToUnits(text, into.m_text.data())) return;
    // Utf8ToUnits starts again at the first byte and overwrites what AsciiToUnits left, then the
    // text shrinks to the units written: 0xC3 0xA9 0x21 goes from three units to two.
    into.m_text.resize(Utf8ToUnits(text, into.m_text.data()));
}

// Skips leading blanks, takes one optional sign and stops at the first unit that is not a digit,
// so "12ab" gives 12 and a text without digits gives 0.
long long DecimalToInt64(const CString& text) {
    const std::u16string& s = text.str();
    size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    constexpr long long limit = std::numeric_limits<long long>::max();
    long long value = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        const int digit = s[i] - u'0';
        // The test comes before the multiplication, which could overflow. At 922337203685477580 a
        // digit 7 still fits and gives the limit exactly, while an 8 saturates to it; further
        // digits leave it there.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    // value never exceeds the limit, so negating it cannot overflow; the lowest result is
    // -9223372036854775807.
    return negative ? -value : value;
}

// Values outside int stop at its nearest end: "3000000000" gives 2147483647.
int DecimalToInt(const CString& text) {
    return static_cast<int>(std::clamp<long long>(DecimalToInt64(text), std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}
