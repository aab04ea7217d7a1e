// Reading answers the way the pages do: forward searches among the current element's children,
// group elements entered and left.
#include <gtest/gtest.h>

#include <vector>

#include "markup/Markup.h"
#include "cstring_printer.h"

namespace {

// Feeds small literal documents to CMarkup and checks where its position stands after each search,
// entry, exit and removal. A test loads text with SetDoc, which puts the position on the root with
// no child found, and then moves forward with FindChildElem. A hit becomes the child that the data
// and name getters read; a miss empties those getters but leaves the position alone. IntoElem and
// OutOfElem shift the level on which searches run, so each expected value depends on the calls
// before it.
struct ProgramRow {
    CString path, scope, action, name;
    bool operator==(const ProgramRow&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print rows readably
// when the vectors differ.
void PrintTo(const ProgramRow& row, std::ostream* out) {
    *out << ToUtf8(row.path + u"|" + row.scope + u"|" + row.action + u"|" + row.name);
}

// The search result is dropped on purpose: after a miss GetChildData returns an empty text, so an
// absent field reads as empty.
CString NextData(CMarkup& xml, const char16_t* name) {
    xml.FindChildElem(name);
    return xml.GetChildData();
}

TEST(MarkupNavigation, ForwardSearchVisitsRepeatedRunsInOrder) {
    CMarkup xml;
    ASSERT_TRUE(xml.SetDoc(u"<Answer><Apps>"
                           u"<Path>a.exe</Path><Scope>*</Scope><Action>Allow</Action><Name>A</Name>"
                           u"<Path>b.exe</Path><Scope>LocalSubnet</Scope><Action>Block</Action><Name>B</Name>"
                           u"<Path>c.exe</Path><Action>Allow</Action><Name>C</Name>"
                           u"</Apps></Answer>"));
    ASSERT_TRUE(xml.FindChildElem(u"Apps"));
    xml.IntoElem();
    std::vector<ProgramRow> rows;
    // Path opens each run, so finding the next one starts a new row. The field searches inside the
    // loop must follow document order, because a search does not turn back to elements already
    // passed.
    while (xml.FindChildElem(u"Path")) {
        ProgramRow row;
        row.path = xml.GetChildData();
        // For c.exe no Scope follows, so the position stays on its Path and the Action search
        // still finds Allow. Were Scope missing from an earlier run, the same search would run on
        // to the next run's Scope.
        row.scope = NextData(xml, u"Scope");  // missing in the last run: empty, and the search stays put
        row.action = NextData(xml, u"Action");
        row.name = NextData(xml, u"Name");
        rows.push_back(row);
    }
    const std::vector<ProgramRow> expected{{u"a.exe", u"*", u"Allow", u"A"},
                                           {u"b.exe", u"LocalSubnet", u"Block", u"B"},
                                           {u"c.exe", u"", u"Allow", u"C"}};
    EXPECT_EQ(rows, expected);
}

TEST(MarkupNavigation, OutOfElemContinuesAfterTheElementLeft) {
    CMarkup xml;
    ASSERT_TRUE(xml.SetDoc(u"<Answer><TCP><Local>1</Local><Local>2</Local></TCP>"
                           u"<UDP><Local>3</Local></UDP><TCP><Local>4</Local></TCP></Answer>"));
    // Reads one group and comes back to the level it started from, so consecutive calls walk the
    // groups in document order.
    auto readBlock = [&xml](const char16_t* block) {
        CString locals;
        if (!xml.FindChildElem(block)) return CString(u"none");
        xml.IntoElem();
        while (xml.FindChildElem(u"Local")) locals += xml.GetChildData();
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and this
        // lambda returns a CString.
        EXPECT_TRUE(xml.OutOfElem());
        return locals;
    };
    EXPECT_EQ(readBlock(u"TCP"), u"12");
    EXPECT_EQ(readBlock(u"UDP"), u"3");
    EXPECT_EQ(readBlock(u"TCP"), u"4");
    // The one UDP group lies before the second TCP group, which is now the position, so a forward
    // search finds none.
    EXPECT_EQ(readBlock(u"UDP"), u"none");
    EXPECT_FALSE(xml.OutOfElem()) << "the root's level has no parent to return to";
}

// GetChildDataRef gives the same texts as GetChildData, whatever the navigator's text held before.
TEST(MarkupNavigation, ChildDataOnlyForAChildJustFound) {
    CMarkup xml;
    // The data of "a" is split into text, CDATA and text around a nested element. The expected
    // x<y>z joins the three direct pieces and leaves out the text of "b".
    ASSERT_TRUE(xml.SetDoc(u"<r><a>x<![CDATA[<y>]]><b>not mine</b>z</a><c>c</c><d>longer text</d></r>"));
    const auto expectData = [&](const char16_t* expected) {
        EXPECT_EQ(xml.GetChildData(), expected);
        EXPECT_EQ(xml.GetChildDataRef(), expected);
    };
    expectData(u"");  // nothing found yet
    ASSERT_TRUE(xml.FindChildElem(u"a"));
    expectData(u"x<y>z");
    EXPECT_FALSE(xml.FindChildElem(u"missing"));
    expectData(u"");
    EXPECT_FALSE(xml.FindChildElem(u"r")) << "the root is not its own child";
    EXPECT_TRUE(xml.FindChildElem(u"c")) << "failed searches kept the position after \"a\"";
    // One character after the five of x<y>z: leftovers of a longer earlier text would show here,
    // and the next check grows the text again.
    expectData(u"c");
    EXPECT_TRUE(xml.FindChildElem(u"d"));
    expectData(u"longer text");
}

TEST(MarkupNavigation, ANamelessSearchVisitsEveryChildInOrder) {
    CMarkup xml;
    ASSERT_TRUE(xml.SetDoc(u"<r>text<a>1</a><!-- note --><b>2</b><a>3</a></r>"));
    // Collecting name and data in one string checks order, completeness and the skipping of text
    // and comments in a single comparison.
    std::u16string seen;
    while (xml.FindChildElem()) seen += xml.GetChildTagName().str() + u"=" + xml.GetChildData().str() + u" ";
    EXPECT_EQ(seen, u"a=1 b=2 a=3 ");
    EXPECT_EQ(xml.GetChildTagName(), u"") << "after the last child";
}

TEST(MarkupNavigation, EmptyNavigatorHasNothingToFindOrEnter) {
    // SetDoc is not called here, so there is neither a current element nor a parent, and each step
    // has to refuse instead of moving.
    CMarkup xml;
    EXPECT_FALSE(xml.FindChildElem(u"a"));
    EXPECT_FALSE(xml.IntoElem());
    EXPECT_FALSE(xml.OutOfElem());
    EXPECT_FALSE(xml.RemoveElem());
    EXPECT_EQ(xml.GetDoc(), u"");
}

TEST(MarkupNavigation, RemovedChildLeavesThePreviousOneCurrent) {
    CMarkup xml;
    ASSERT_TRUE(xml.SetDoc(u"<r><a/><b/><c>3</c></r>"));
    ASSERT_TRUE(xml.FindChildElem(u"b"));
    // RemoveElem deletes the current element, not the child just found, so "b" has to be entered
    // first.
    xml.IntoElem();
    EXPECT_TRUE(xml.RemoveElem());
    // After the removal "a" is current. Going out makes it the found child of "r", and the search
    // for "c" therefore goes on behind it.
    xml.OutOfElem();
    EXPECT_TRUE(xml.FindChildElem(u"c"));
    EXPECT_EQ(xml.GetChildData(), u"3");
    EXPECT_EQ(xml.GetDoc(), u"<r><a/><c>3</c></r>");
}

}  // namespace

// Names are compared as the tree holds them, without converting the name searched for: each
// case must find exactly its own element, never a prefix, an extension or a near spelling.
TEST(MarkupNavigation, NamesMatchWholeAndExactlyWhateverTheirCharacters) {
    CMarkup xml;
    ASSERT_TRUE(xml.SetDoc(u"<R><Loc>1</Loc><Local>2</Local><Locale>3</Locale><本地>4</本地><é>5</é><\U0001F600>6</\U0001F600>"
                           u"<A-B.c>7</A-B.c><\uFFFD>8</\uFFFD></R>"));
    // A null data pointer marks a name that must not be found. "Lo" would hit Loc if prefixes
    // matched, "Locales" extends Locale, and "local" differs from Local just in case.
    const struct { const char16_t* name; const char16_t* data; } cases[] = {
        {u"Local", u"2"}, {u"Loc", u"1"}, {u"Locale", u"3"}, {u"本地", u"4"}, {u"é", u"5"}, {u"\U0001F600", u"6"},
        {u"A-B.c", u"7"}, {u"\xD800", u"8"},  // a lone surrogate reads as U+FFFD, as everywhere
        {u"local", nullptr}, {u"Lo", nullptr}, {u"Locales", nullptr}, {u"本", nullptr}, {u"e", nullptr},
    };
    for (const auto& c : cases) {
        // The cases are not in document order (Local comes before Loc), and searches run forward,
        // so each case starts from a newly loaded navigator.
        CMarkup fresh;
        ASSERT_TRUE(fresh.SetDoc(xml.GetDoc()));
        EXPECT_EQ(fresh.FindChildElem(c.name), c.data != nullptr) << ToUtf8(std::u16string_view(c.name));
        if (c.data) {
            EXPECT_EQ(fresh.GetChildData(), c.data);
        }
    }
}
