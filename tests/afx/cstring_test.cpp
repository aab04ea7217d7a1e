#include <gtest/gtest.h>

#include "afx/cstring.h"

TEST(CStringFormat, ConversionsThePagesUse) {
    CString text;
    // Each %% yields one percent sign, so the four in the format leave two in the result. The
    // CString is passed as an object, not as a character pointer.
    text.Format(_T("SZ**%s%%%%DW**%d"), CString(_T("eth0")), 7);
    EXPECT_EQ(text, _T("SZ**eth0%%DW**7"));
    text.Format(_T("%.1f Mbps"), 54000000u / 1000000.0);
    EXPECT_EQ(text, _T("54.0 Mbps"));
    // The int is read as unsigned, so -1 becomes 2^32 - 1.
    text.Format(_T("%u"), -1);
    EXPECT_EQ(text, _T("4294967295"));
}

TEST(CStringFormat, MismatchedOrMissingArgumentsNeverReadMemory) {
    CString text;
    // Three separate cases: an int for %s, a string for %d, and a %s with no argument left. Each
    // gives a question mark instead of reading something that is not there.
    text.Format(_T("%s and %d and %s"), 5, CString(_T("x")));
    EXPECT_EQ(text, _T("? and ? and ?"));
    text.Format(_T("100%"));
    EXPECT_EQ(text, _T("100%"));
    // Conversions that are not supported stay in the text as written, even with an argument
    // supplied.
    text.Format(_T("%x %n"), 1);
    EXPECT_EQ(text, _T("%x %n"));
}

TEST(CStringSearch, FindAndSlices) {
    const CString path(_T("C:\\Program Files\\app.exe"));
    // The last backslash is at index 16, so the file name starts at 17.
    EXPECT_EQ(path.ReverseFind(u'\\'), 16);
    EXPECT_EQ(path.Mid(17), _T("app.exe"));
    EXPECT_EQ(path.Find(_T("\\\\")), -1);
    // The path has 24 characters: a count beyond the end is cut to fit, and a start beyond the end
    // gives an empty string.
    EXPECT_EQ(path.Left(100), path);
    EXPECT_EQ(path.Mid(30, 4), _T(""));
    EXPECT_EQ(path.Right(3), _T("exe"));
    EXPECT_EQ(CString(_T("LocalSubNet")).CompareNoCase(_T("localsubnet")), 0);
}

// Leading white space and one sign are accepted, and parsing stops at the first character that is
// no digit, so "--3" has no digits and gives 0. Values out of range stop at the limit.
TEST(Decimal, ConvertsLikeThePages) {
    struct Case { const char16_t* text; long long value; } cases[] = {
        {u"", 0}, {u"x", 0}, {u"  42abc", 42}, {u"-7", -7}, {u"+3", 3}, {u"--3", 0}, {u"\t\n12", 12},
        {u"99999999999999999999999", 9223372036854775807LL},
    };
    for (const auto& c : cases) EXPECT_EQ(DecimalToInt64(c.text), c.value) << ToUtf8(std::u16string_view(c.text));
    // 2^32 cut to 32 bits would be 0, so this tells clamping from a plain narrowing cast.
    EXPECT_EQ(DecimalToInt(_T("4294967296")), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would not give an int.
    EXPECT_EQ(DecimalToInt(_T("-4294967296")), -2147483647 - 1);
}

TEST(Utf, InvalidSequencesAreReplacedNeverPassedOn) {
    // The literal is split because a hex escape takes in as many hex digits as follow, and b is
    // one.
    EXPECT_EQ(FromUtf8("a\xff" "b"), _T("a\xFFFD" "b"));
    EXPECT_EQ(FromUtf8("\xc0\xaf"), _T("\xFFFD\xFFFD"));           // overlong "/"
    EXPECT_EQ(FromUtf8("\xed\xa0\x80"), _T("\xFFFD\xFFFD\xFFFD"));  // encoded surrogate
    // A high surrogate without its partner becomes U+FFFD, which is EF BF BD in UTF-8, and the x
    // after it is kept.
    EXPECT_EQ(ToUtf8(std::u16string_view(u"\xD800x")), "\xEF\xBF\xBDx");
    EXPECT_EQ(ToUtf8(FromUtf8("网络配置 😀")), "网络配置 😀");
}
