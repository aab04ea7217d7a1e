// Building the documents the pages send, and the text GetDoc gives for them.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "markup/Markup.h"
#include "cstring_printer.h"

namespace {

// Expects a navigator without a root. IntoElem makes the following elements children of the new
// root, and OutOfElem makes the root current again, so that a RemoveElem after it takes away the
// whole document.
void AddAddressDocument(CMarkup& xml, const char16_t* root, const CString& ip, const CString& dns) {
    xml.AddElem(root);
    xml.IntoElem();
    xml.AddElem(u"AdapterName", u"eth0");
    xml.AddElem(u"IP", ip);
    xml.AddElem(u"NetMask", u"255.255.255.0");
    xml.AddElem(u"NetGate", u"192.0.2.1");
    xml.AddElem(u"DNSServer", dns);
    xml.OutOfElem();
}

TEST(MarkupBuilding, SecondDocumentReplacesTheRemovedRoot) {
    CMarkup xml;
    AddAddressDocument(xml, u"REGIP", u"192.0.2.10", u"198.51.100.53");
    EXPECT_EQ(xml.GetDoc(), u"<REGIP><AdapterName>eth0</AdapterName><IP>192.0.2.10</IP><NetMask>255.255.255.0</NetMask>"
                            u"<NetGate>192.0.2.1</NetGate><DNSServer>198.51.100.53</DNSServer></REGIP>");
    // Without the removal the second root would be refused, as a document has only one.
    EXPECT_TRUE(xml.RemoveElem());
    EXPECT_EQ(xml.GetDoc(), u"");
    // The empty DNS server is still written, as the element DNSServer without content.
    AddAddressDocument(xml, u"AdapterInfo", u"192.0.2.20", u"");
    EXPECT_EQ(xml.GetDoc(), u"<AdapterInfo><AdapterName>eth0</AdapterName><IP>192.0.2.20</IP>"
                            u"<NetMask>255.255.255.0</NetMask><NetGate>192.0.2.1</NetGate><DNSServer/></AdapterInfo>");
}

TEST(MarkupBuilding, RefusedElementsAddNothing) {
    CMarkup xml;
    EXPECT_FALSE(xml.AddElem(u"Root", nullptr, 1)) << "no flags are defined";
    ASSERT_TRUE(xml.AddElem(u"Root"));
    EXPECT_FALSE(xml.AddElem(u"Second")) << "a document has one root";
    xml.IntoElem();
    // The cast gives the list a single element type, which a bare nullptr would prevent. The names
    // are missing, empty, start with a digit or hyphen, or contain a space or a markup character.
    for (const char16_t* name : {static_cast<const char16_t*>(nullptr), u"", u"1st", u"a b", u"a<b", u"a&b", u"-x"})
        EXPECT_FALSE(xml.AddElem(name, u"data")) << (name ? ToUtf8(CString(name)) : "null");
    EXPECT_TRUE(xml.AddElem(u"ns:Name_1.x-y"));
    EXPECT_TRUE(xml.AddElem(u"名称"));
    EXPECT_EQ(xml.GetDoc(), u"<Root><ns:Name_1.x-y/><名称/></Root>");
}

TEST(MarkupBuilding, NestingStopsAtTheDepthBound) {
    CMarkup xml;
    // Each pass adds one element and steps into it, so the loop ends inside element number
    // kMaxDepth and one more child would be a level too deep.
    for (int depth = 1; depth <= CMarkup::kMaxDepth; ++depth) {
        ASSERT_TRUE(xml.AddElem(u"e")) << depth;
        xml.IntoElem();
    }
    EXPECT_FALSE(xml.AddElem(u"e"));
    CMarkup reader;
    // A document built right up to the bound must also be readable: building and reading share the
    // limit.
    EXPECT_TRUE(reader.SetDoc(xml.GetDoc()));
}

// What the navigator writes reads back the same, with this navigator and with a plain XML
// reader such as the command service uses.
TEST(MarkupBuilding, DataSurvivesTheRoundTrip) {
    struct Case {
        const char16_t* data;
        const char16_t* expected;
    };
    // XML readers turn a literal carriage return into a line feed, so these must be written in a
    // form that survives reading. Only the lone surrogate changes, to U+FFFD, because it is not a
    // character.
    const Case cases[] = {
        {u"plain", u"plain"},
        {u"<tag attr=\"v\">&amp; 'q'</tag>", u"<tag attr=\"v\">&amp; 'q'</tag>"},
        {u"]]>", u"]]>"},
        {u"a\r\nb\rc\nd", u"a\r\nb\rc\nd"},
        {u" ", u" "},
        {u"\t both ends \t", u"\t both ends \t"},
        {u"\x01\x1f", u"\x01\x1f"},
        {u"网络配置 \U0001F600", u"网络配置 \U0001F600"},
        {u"lone \xD800 surrogate", u"lone \uFFFD surrogate"},
    };
    for (const Case& c : cases) {
        CMarkup writer;
        writer.AddElem(u"R");
        writer.IntoElem();
        writer.AddElem(u"V", c.data);
        const CString doc = writer.GetDoc();
        CMarkup reader;
        ASSERT_TRUE(reader.SetDoc(doc)) << ToUtf8(doc);
        ASSERT_TRUE(reader.FindChildElem(u"V"));
        EXPECT_EQ(reader.GetChildData(), c.expected) << ToUtf8(doc);
        pugi::xml_document plain;
        // By default pugixml drops text made of white space only. The extra flag keeps it where it
        // is the only content of an element, which the case of a single space needs.
        ASSERT_TRUE(plain.load_string(ToUtf8(doc).c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single));
        EXPECT_EQ(plain.child("R").child_value("V"), ToUtf8(CString(c.expected))) << ToUtf8(doc);
    }
}

}  // namespace
