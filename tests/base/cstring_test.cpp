/*
 * Checks CString's formatting, searching, number parsing and UTF-8/UTF-16 conversions against
 * fixed results. The last test also feeds random and systematic texts both to the bulk conversions
 * and to two plain reference converters, and compares the outcomes. The references must stay
 * independent of the library, since a mistake shared by both would go unnoticed.
 */
#include <gtest/gtest.h>

#include <random>

#include "base/cstring.h"

TEST(CStringFormat, ConversionsThePagesUse) {
    CString text;
    text.Format(_T("SZ**%s%%%%DW**%d"), CString(_T("eth0")), 7);
    EXPECT_EQ(text, _T("SZ**eth0%%DW**7"));
    text.Format(_T("%.1f Mbps"), 54000000u / 1000000.0);
    EXPECT_EQ(text, _T("54.0 Mbps"));
    // The int's 32 bits are read as unsigned, so -1 becomes 2^32 - 1.
    text.Format(_T("%u"), -1);
    EXPECT_EQ(text, _T("4294967295"));
}

TEST(CStringFormat, MismatchedOrMissingArgumentsNeverReadMemory) {
    CString text;
    // The first two arguments have the wrong type for their conversions and the third is absent;
    // each such place becomes a question mark.
    text.Format(_T("%s and %d and %s"), 5, CString(_T("x")));
    EXPECT_EQ(text, _T("? and ? and ?"));
    text.Format(_T("100%"));
    EXPECT_EQ(text, _T("100%"));
    text.Format(_T("%x %n"), 1);
    EXPECT_EQ(text, _T("%x %n"));
}

TEST(CStringSearch, FindAndSlices) {
    const CString path(_T("C:\\Program Files\\app.exe"));
    // "Program Files" fills indexes 3 to 15, so the last backslash is at 16 and the name starts at
    // 17.
    EXPECT_EQ(path.ReverseFind(u'\\'), 16);
    EXPECT_EQ(path.Mid(17), _T("app.exe"));
    EXPECT_EQ(path.Find(_T("\\\\")), -1);
    EXPECT_EQ(path.Left(100), path);
    EXPECT_EQ(path.Mid(30, 4), _T(""));
    EXPECT_EQ(path.Right(3), _T("exe"));
    EXPECT_EQ(CString(_T("LocalSubNet")).CompareNoCase(_T("localsubnet")), 0);
}

TEST(Decimal, ConvertsLikeThePages) {
    // Blanks and one sign may lead; a second sign leaves no digits to read and gives 0. A value
    // too large stops at the limit.
    struct Case { const char16_t* text; long long value; } cases[] = {
        {u"", 0}, {u"x", 0}, {u"  42abc", 42}, {u"-7", -7}, {u"+3", 3}, {u"--3", 0}, {u"\t\n12", 12},
        {u"99999999999999999999999", 9223372036854775807LL},
    };
    for (const auto& c : cases) EXPECT_EQ(DecimalToInt64(c.text), c.value) << ToUtf8(std::u16string_view(c.text));
    // Clamped rather than cut to 32 bits, which would give 0 here.
    EXPECT_EQ(DecimalToInt(_T("4294967296")), 2147483647);
    EXPECT_EQ(DecimalToInt(_T("-4294967296")), -2147483647 - 1);
}

TEST(Utf, InvalidSequencesAreReplacedNeverPassedOn) {
    // The literal is split because the hex escape would otherwise take the b as another digit.
    EXPECT_EQ(FromUtf8("a\xff" "b"), _T("a\xFFFD" "b"));
    EXPECT_EQ(FromUtf8("\xc0\xaf"), _T("\xFFFD\xFFFD"));           // overlong "/"
    EXPECT_EQ(FromUtf8("\xed\xa0\x80"), _T("\xFFFD\xFFFD\xFFFD"));  // encoded surrogate
    EXPECT_EQ(ToUtf8(std::u16string_view(u"\xD800x")), "\xEF\xBF\xBDx");
    EXPECT_EQ(ToUtf8(FromUtf8("网络配置 😀")), "网络配置 😀");
}

namespace {

// The conversions written the plain way, one code point at a time, against which the bulk ones
// are compared.
std::string ReferenceToUtf8(std::u16string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A pair carries 10 bits in each half: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        // Taking the second half advances i; a surrogate without its partner becomes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
        // Counts the continuation bytes, six bits each. U+00E9 needs one: 0xC0 | 3 = C3, then 0x80
        // | 0x29 = A9.
        const int extra = cp < 0x80 ? 0 : cp < 0x800 ? 1 : cp < 0x10000 ? 2 : 3;
        static constexpr unsigned char kLead[] = {0x00, 0xC0, 0xE0, 0xF0};
        out += static_cast<char>(kLead[extra] | (cp >> (6 * extra)));
        for (int k = extra - 1; k >= 0; --k) out += static_cast<char>(0x80 | ((cp >> (6 * k)) & 0x3F));
    }
    return out;
}

std::u16string ReferenceFromUtf8(std::string_view text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Length 0 marks bytes that can't start a sequence: 80 to C1 and F5 to FF.
        const size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                              : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        // The length is checked against the end first, so the loop never reads past the text.
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        // The smallest code point each length may carry, indexed by length: E0 80 80 decodes to 0,
        // below 0x800, and is refused as overlong.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && cp >= least[length] && (cp < 0xD800 || cp > 0xDFFF) && cp <= 0x10FFFF;
        // Only one byte is skipped, so the bytes after it are judged anew: ED A0 80 gives three
        // replacement characters, not one.
        if (!valid) {
            out += u'\xFFFD';
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += length;
    }
    return out;
}

}  // namespace

// Random texts weighted towards the hard parts: surrogates alone and in pairs, every length of
// UTF-8 form, bytes that continue nothing.
TEST(Utf, BulkConversionsMatchTheCodePointByCodePointOnes) {
    // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
    std::mt19937 random(19);
    const char16_t units[] = {u'a', u'<', 0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xFFFD, 0};
    const unsigned char bytes[] = {'a', 0x7F, 0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF, 0};
    CString reused;  // converted into again and again, whatever its length before
    for (int round = 0; round < 2000; ++round) {
        std::u16string wide;
        std::string narrow;
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i) {
            wide += random() % 2 ? units[random() % std::size(units)] : static_cast<char16_t>(random());
            narrow += static_cast<char>(random() % 2 ? bytes[random() % std::size(bytes)] : random());
            // ASCII runs of every length, which are converted a word at a time
            const std::string run(random() % 40, static_cast<char>('A' + random() % 26));
            wide.append(run.begin(), run.end());
            narrow += run;
        }
        ASSERT_EQ(ToUtf8(std::u16string_view(wide)), ReferenceToUtf8(wide));
        ASSERT_EQ(FromUtf8(narrow).str(), ReferenceFromUtf8(narrow));
        FromUtf8(narrow, reused);
        ASSERT_EQ(reused.str(), ReferenceFromUtf8(narrow));
    }
    // ASCII texts of every length up to 40 (taken in overlapping steps, and as a leading run),
    // without and with one character beyond ASCII at every position.
    for (size_t length = 0; length <= 40; ++length) {
        std::string ascii;
        for (size_t i = 0; i < length; ++i) ascii += static_cast<char>('!' + i);
        FromUtf8(ascii, reused);
        ASSERT_EQ(reused.str(), ReferenceFromUtf8(ascii)) << length;
        for (size_t at = 0; at < length; ++at) {
            // Two bytes (U+00E9) replace one letter, so the UTF-8 form is one byte longer than the
            // ASCII text while the UTF-16 length stays the same.
            const std::string mixed = ascii.substr(0, at) + "\xC3\xA9" + ascii.substr(at + 1);
            FromUtf8(mixed, reused);
            ASSERT_EQ(reused.str(), ReferenceFromUtf8(mixed)) << length << " at " << at;
            ASSERT_EQ(ToUtf8(reused), ReferenceToUtf8(reused.str())) << length << " at " << at;
        }
    }
}
