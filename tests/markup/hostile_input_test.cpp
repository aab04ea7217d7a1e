// Texts that are not documents, documents beyond the bounds, and values that must not be cut
// short or carry anything but characters.
#include <gtest/gtest.h>

#include <string>

#include "markup/Markup.h"
#include "cstring_printer.h"

namespace {

// Nested(2, u"x") gives <e><e>x</e></e>. The text is built in loops, so even a million levels need
// no recursion here.
CString Nested(int depth, std::u16string_view innermost = u"") {
    std::u16string text;
    for (int i = 0; i < depth; ++i) text += u"<e>";
    text += innermost;
    for (int i = 0; i < depth; ++i) text += u"</e>";
    return CString(std::move(text));
}

// The value goes in as raw markup, so references and CDATA sections in it are read by the
// navigator. The marker "(refused)" keeps a refused document apart from one whose data is empty.
CString DataOf(const std::u16string& value) {
    CMarkup xml;
    if (!xml.SetDoc(CString(u"<r><v>" + value + u"</v></r>"))) return u"(refused)";
    xml.FindChildElem(u"v");
    return xml.GetChildData();
}

TEST(MarkupHostileInput, TextsThatAreNotOneDocumentAreRefused) {
    // Texts without an element, with unfinished or mismatched tags, with two roots, or with text
    // or CDATA beside the root.
    const char16_t* texts[] = {
        u"   \n", u"plain text", u"<!-- only a comment -->", u"<?xml version=\"1.0\"?>", u"<a", u"<a></b>",
        u"</a>", u"<a/><b/>", u"text<a/>", u"<a/>text", u"<![CDATA[x]]><a/>", u"<a x=\"1></a>",
    };
    for (const char16_t* text : texts) {
        CMarkup xml;
        EXPECT_FALSE(xml.SetDoc(text)) << ToUtf8(CString(text));
        EXPECT_FALSE(xml.FindChildElem(u"a"));
        // Some of the texts begin with a complete element, such as <a/><b/>, and nothing of it may
        // remain.
        EXPECT_EQ(xml.GetDoc(), u"");
        EXPECT_TRUE(xml.AddElem(u"fresh")) << "a refused text leaves an empty navigator";
    }
}

// A query with nothing to report answers empty; the reader takes that as a document without data.
TEST(MarkupHostileInput, EmptyTextIsTheEmptyDocument) {
    CMarkup xml;
    // A document is loaded first to show that the empty text replaces it.
    ASSERT_TRUE(xml.SetDoc(u"<r><a>1</a></r>"));
    EXPECT_TRUE(xml.SetDoc(u""));
    EXPECT_FALSE(xml.FindChildElem(u"a"));
    EXPECT_EQ(xml.GetChildData(), u"");
    EXPECT_EQ(xml.GetDoc(), u"");
    EXPECT_TRUE(xml.AddElem(u"fresh")) << "a new root can be built";
}

TEST(MarkupHostileInput, RefusedTextReplacesTheDocumentHeld) {
    CMarkup xml;
    ASSERT_TRUE(xml.SetDoc(u"<r><a>1</a></r>"));
    EXPECT_FALSE(xml.SetDoc(u"<r>"));
    EXPECT_FALSE(xml.FindChildElem(u"a"));
    EXPECT_EQ(xml.GetDoc(), u"");
}

TEST(MarkupHostileInput, SizeAndDepthBounds) {
    const std::u16string frame = u"<a></a>";
    // The frame has 7 characters, so a body of kMaxDocumentLength - 7 makes a text of exactly the
    // permitted length, and the extra x below is one too many.
    const std::u16string body(CMarkup::kMaxDocumentLength - frame.size(), u'x');
    CMarkup xml;
    EXPECT_TRUE(xml.SetDoc(CString(u"<a>" + body + u"</a>")));
    EXPECT_FALSE(xml.SetDoc(CString(u"<a>" + body + u"x</a>")));

    EXPECT_TRUE(xml.SetDoc(Nested(CMarkup::kMaxDepth)));
    EXPECT_FALSE(xml.SetDoc(Nested(CMarkup::kMaxDepth + 1)));
    // Far beyond the bound, the text must be refused without using stack for every level.
    EXPECT_FALSE(xml.SetDoc(Nested(1'000'000)));
    // The bound counts elements: text in the deepest one is no level more, with or without references.
    for (const char16_t* text : {u"x", u"&#65;"}) {
        SCOPED_TRACE(ToUtf8(std::u16string_view(text)));
        EXPECT_TRUE(xml.SetDoc(Nested(CMarkup::kMaxDepth, text)));
        // What GetDoc writes for a document at the bound must not count as deeper than what was
        // read.
        EXPECT_TRUE(xml.SetDoc(xml.GetDoc())) << "written again";
        EXPECT_FALSE(xml.SetDoc(Nested(CMarkup::kMaxDepth + 1, text)));
    }
    // The deep branch after others, in texts with and without references to decode.
    for (const CString sibling : {u"<s>x</s><t/>", u"<s>&amp;</s><t/>"}) {
        // The root r is level 1, so kMaxDepth - 1 nested elements just reach the bound. The
        // siblings in front have to give their level back when they close, or the branch after
        // them would be refused too early.
        EXPECT_TRUE(xml.SetDoc(u"<r>" + sibling + Nested(CMarkup::kMaxDepth - 1) + sibling + u"</r>"));
        EXPECT_FALSE(xml.SetDoc(u"<r>" + sibling + Nested(CMarkup::kMaxDepth) + sibling + u"</r>"));
    }
}

TEST(MarkupHostileInput, EntitiesAreNeverExpanded) {
    // Expanded, b would give "boom" four times and ext the contents of a local file.
    const CString doc = u"<!DOCTYPE r [<!ENTITY a \"boom\"><!ENTITY b \"&a;&a;&a;&a;\">"
                        u"<!ENTITY ext SYSTEM \"file:///etc/hostname\">]><r><v>&b;&ext;</v></r>";
    CMarkup xml;
    ASSERT_TRUE(xml.SetDoc(doc));
    ASSERT_TRUE(xml.FindChildElem(u"v"));
    // References to declared entities stay as literal text. Writing escapes their ampersands and
    // leaves out the DOCTYPE, so the next reader has nothing to expand either.
    EXPECT_EQ(xml.GetChildData(), u"&b;&ext;");
    EXPECT_EQ(xml.GetDoc(), u"<r><v>&amp;b;&amp;ext;</v></r>");
}

TEST(MarkupHostileInput, ValuesHoldCharactersOnly) {
    struct Case {
        std::u16string value;
        const char16_t* expected;
    };
    // Character 0, surrogates and numbers above 0x10FFFF become U+FFFD, and malformed references
    // stay as they are written. The value with a literal null needs its length of 3, as it would
    // otherwise end after "a". The surrogate literal is split because the b after it would be read
    // as another hex digit.
    const Case cases[] = {
        {u"&#65;&#x42;&#x1F600;", u"AB\U0001F600"},
        {u"&lt;&gt;&amp;&apos;&quot;", u"<>&'\""},
        {u"a&#0;b", u"a\uFFFDb"},
        {u"a&#x0000;b", u"a\uFFFDb"},
        {u"&#xD800;&#xDFFF;", u"\uFFFD\uFFFD"},
        {u"&#x110000;", u"\uFFFD"},
        {u"&#x100000041;", u"\uFFFD"},  // wraps around to "A" where 32 bits are kept
        {u"&#99999999999999999999;", u"\uFFFD"},
        {std::u16string(u"a\0b", 3), u"a\uFFFDb"},
        {u"a\xD800" u"b\xDC00", u"a\uFFFDb\uFFFD"},
        {u"&#1;\x02", u"\x01\x02"},
        {u"&undefined; & &#; &#x41 &#X41;", u"&undefined; & &#; &#x41 &#X41;"},
        {u"<![CDATA[&#0;&lt;]]>", u"&#0;&lt;"},
        {u"a\r\nb\rc", u"a\nb\nc"},
    };
    for (const Case& c : cases) EXPECT_EQ(DataOf(c.value), c.expected) << ToUtf8(CString(c.value));
}

TEST(MarkupHostileInput, AttributeValuesAreDecodedLikeText) {
    CMarkup xml;
    ASSERT_TRUE(xml.SetDoc(u"<r a=\"&#0;&amp;&#x41;\"/>"));
    // The decoded ampersand is escaped again on writing, while the A from the reference is written
    // as a plain letter.
    EXPECT_EQ(xml.GetDoc(), u"<r a=\"\uFFFD&amp;A\"/>");
}

// White space given as references is white space: beside other content it goes, as white space
// written out would at the next reading; as an element's whole content it stays.
TEST(MarkupHostileInput, WhiteSpaceGivenAsReferencesReadsBackTheSame) {
    struct Case {
        const char16_t* value;
        const char16_t* data;
    };
    // White space next to an element or CDATA section is dropped, but it stays when joined to
    // other text: "&#9;x&#9;" keeps both tabs although an element follows.
    const Case cases[] = {
        {u"<v/>&#9;", u""},
        {u"&#x20;<v/>&#10;&#13;", u""},
        {u"&#32;<![CDATA[a]]>", u"a"},
        {u"a<v/>&#9;", u"a"},
        {u"&#9;", u"\t"},
        {u"&#13;&#10; ", u"\r\n "},
        {u"&#9;x&#9;<v/>", u"\tx\t"},
    };
    for (const Case& c : cases) {
        // The wrapper x makes the value the whole content of one element, which decides whether
        // white space stays.
        const std::u16string document = u"<r><x>" + std::u16string(c.value) + u"</x></r>";
        CMarkup first;
        ASSERT_TRUE(first.SetDoc(CString(document))) << ToUtf8(CString(c.value));
        ASSERT_TRUE(first.FindChildElem(u"x"));
        EXPECT_EQ(first.GetChildData(), c.data) << ToUtf8(CString(c.value));
        CMarkup second;
        ASSERT_TRUE(second.SetDoc(first.GetDoc()));
        // The second navigator reads what the first one wrote. Equal text and equal data show that
        // a document settles after one reading and does not lose white space with each pass.
        EXPECT_EQ(second.GetDoc(), first.GetDoc()) << ToUtf8(CString(c.value));
        ASSERT_TRUE(second.FindChildElem(u"x"));
        EXPECT_EQ(second.GetChildData(), c.data) << ToUtf8(CString(c.value));
    }
}

}  // namespace
