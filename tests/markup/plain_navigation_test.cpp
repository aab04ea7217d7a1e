// The navigator against navigation written plainly over pugixml's nodes: random documents (text
// pieces, CDATA, references, comments, white space, names beyond ASCII) read and changed by
// random steps, every answer compared.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "markup/Markup.h"
#include "cstring_printer.h"

namespace {

// Runs CMarkup and a simple reference navigator side by side through the same random steps and
// fails at the first differing answer. RandomDocuments writes a document as UTF-8; the reference
// loads it directly, and CMarkup gets it through Wide. After each step the found child's name and
// data are compared, and at times the whole document or all that follows the position. Both
// navigators must receive the same calls in the same order, since each answer depends on the
// position left by earlier ones.
const char* const kNames[] = {"a", "b", "Local", "Locale", "ns:x", "\xC3\xA9", "\xE6\x9C\xAC\xE5\x9C\xB0"};
// No reference to white space or to no character: those the navigator reads its own way.
const char* const kTexts[] = {"x", "192.0.2.1:80", "&amp;&lt;&gt;", "&#65;&#x4E2D;&#x1F600;", " padded ", "   ",
                              "\xE7\xBD\x91 \xC3\xA9", "a&quot;b&apos;"};

// The position model over pugixml's nodes, as the navigator's interface describes it.
class PlainNavigator {
public:
    // With parse_ws_pcdata_single, white space is kept when it is an element's sole content and
    // dropped between other nodes. parse_default leaves comments out of the tree. Loading destroys
    // the old nodes, so the position is set anew right after it.
    void SetDoc(const std::string& text) {
        document.load_string(text.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single);
        Enter(document, document.document_element());
    }

    // The search starts behind the last matched child, or at the first child if there is none yet.
    // A miss clears "found" but keeps "child", so the next search resumes from the same place.
    bool FindChildElem(const std::string& name) {
        found = false;
        if (!current) return false;
        pugi::xml_node match = child ? child.next_sibling() : current.first_child();
        // An empty name accepts any element; text and CDATA nodes are passed over in either case.
        while (match && (match.type() != pugi::node_element || (!name.empty() && name != match.name())))
            match = match.next_sibling();
        if (!match) return false;
        child = match;
        found = true;
        return true;
    }

    std::string ChildTagName() const { return found ? child.name() : ""; }

    // Joins the child's own text and CDATA in document order; the text of nested elements is not
    // part of it.
    std::string ChildData() const {
        std::string data;
        if (!found) return data;
        for (pugi::xml_node node : child.children())
            if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) data += node.value();
        return data;
    }

    // Tests "child", not "found", so after a miss it enters the last child matched. With a current
    // element but no child, it moves inside with nothing current: searches then fail, while
    // AddElem appends there.
    bool IntoElem() {
        if (child) Enter(current, child);
        else if (current) Enter(current, {});
        else return false;
        return true;
    }

    bool OutOfElem() {
        // Covers the root's level, where the parent is the document, as well as a null parent,
        // whose type is not node_element either.
        if (parent.type() != pugi::node_element) return false;
        const pugi::xml_node left = current;
        Enter(parent.parent(), parent);
        // Enter clears the child, so the element left is put back afterwards; the next search then
        // continues behind it. If nothing was current inside, "child" stays null and the search
        // begins at the first child.
        child = left;
        found = static_cast<bool>(left);
        return true;
    }

    bool AddElem(const std::string& name, const std::string& data) {
        // A document takes one root element. Once the root has been removed, this lets a new one
        // in.
        if (parent.type() == pugi::node_document && document.document_element()) return false;
        // The new element goes directly behind the current one, or at the end of the parent when
        // nothing is current, and becomes current itself.
        pugi::xml_node element = current ? parent.insert_child_after(name.c_str(), current) : parent.append_child(name.c_str());
        if (!data.empty()) element.append_child(pugi::node_pcdata).set_value(data.c_str());
        Enter(parent, element);
        return true;
    }

    bool RemoveElem() {
        if (!current) return false;
        // The previous element must be looked up before the removal, which destroys the node and
        // its sibling links.
        pugi::xml_node previous = current.previous_sibling();
        while (previous && previous.type() != pugi::node_element) previous = previous.previous_sibling();
        parent.remove_child(current);
        // Also drops "child", which may point into the subtree just removed. Without an earlier
        // element, nothing is current afterwards.
        Enter(parent, previous);
        return true;
    }

    std::string Doc() const {
        std::ostringstream out;
        // Raw format adds no indentation or line breaks, so the text can be compared character by
        // character. With the root removed the result is empty.
        if (document.first_child()) document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
        return out.str();
    }

private:
    void Enter(pugi::xml_node newParent, pugi::xml_node newCurrent) {
        parent = newParent;
        current = newCurrent;
        child = {};
        found = false;
    }

    pugi::xml_document document;
    // Handles into "document", which owns the nodes; they are valid until their node is removed or
    // another text is loaded.
    pugi::xml_node parent, current, child;
    // Kept apart from "child" because a failed search has no found child and yet keeps its place.
    bool found = false;
};

// Draws come straight from mt19937, whose sequence the C++ standard fixes, so a given seed
// reproduces the same documents and steps. Adding or reordering a draw changes all that follows
// it.
class RandomDocuments {
public:
    explicit RandomDocuments(unsigned seed) : m_random(seed) {}

    std::string Document() {
        std::string text = Pick(3) == 0 ? "<!-- before -->" : "";
        Element(text, 1);
        return text;
    }

    unsigned Pick(unsigned count) { return static_cast<unsigned>(m_random() % count); }
    const char* Name() { return kNames[Pick(std::size(kNames))]; }
    const char* Text() { return kTexts[Pick(std::size(kTexts))]; }

private:
    void Element(std::string& text, int depth) {
        // Kept in a variable because the closing tag must repeat it; a second call to Name would
        // draw another.
        const std::string name = Name();
        text += "<" + name + (Pick(4) == 0 ? " at=\"1&amp;2\"" : "");
        // Half of the parts are nested elements. Up to depth 4 that averages 1.25 children per
        // element (2.5 parts); deeper it is 0.25 (0.5 parts), so the recursion dies out.
        const unsigned parts = depth > 4 ? Pick(2) : Pick(6);
        // Half of the elements without parts are written self-closing, the others as an empty pair
        // of tags, so both spellings are parsed.
        if (parts == 0 && Pick(2) == 0) {
            text += "/>";
            return;
        }
        text += ">";
        for (unsigned i = 0; i < parts; ++i) {
            switch (Pick(6)) {
            case 0: text += Text(); break;
            // References are not resolved inside CDATA, so &amp; has to come back as five
            // characters. No entry of kTexts contains the closing ]]> that would end the section
            // early.
            case 1: text += std::string("<![CDATA[") + (Pick(2) ? "<not/>&amp;" : Text()) + "]]>"; break;
            case 2: text += Pick(2) ? "<!-- note -->" : "\n  "; break;
            default: Element(text, depth + 1); break;
            }
        }
        text += "</" + name + ">";
    }

    std::mt19937 m_random;
};

CString Wide(const std::string& utf8) { return FromUtf8(utf8); }

void ExpectSameChild(CMarkup& xml, const PlainNavigator& plain) {
    ASSERT_EQ(xml.GetChildTagName(), Wide(plain.ChildTagName()));
    ASSERT_EQ(xml.GetChildData(), Wide(plain.ChildData()));
    ASSERT_EQ(xml.GetChildDataRef(), Wide(plain.ChildData()));
}

// Every element after the position, at its level and below: whatever the edits left of the
// links between elements is walked.
void ExpectSameRest(CMarkup& xml, PlainNavigator& plain) {
    // Goes down into each child before its next sibling. OutOfElem makes the child just walked the
    // position again, so the loop continues with the one after it; both navigators end behind the
    // last element of this level.
    for (;;) {
        const bool found = xml.FindChildElem();
        ASSERT_EQ(found, plain.FindChildElem(""));
        if (!found) return;
        ExpectSameChild(xml, plain);
        ASSERT_EQ(xml.IntoElem(), plain.IntoElem());
        ExpectSameRest(xml, plain);
        ASSERT_EQ(xml.OutOfElem(), plain.OutOfElem());
    }
}

TEST(MarkupAgainstPlainNavigation, AnswersAsNodesNavigatedPlainly) {
    RandomDocuments random(11);
    for (int round = 0; round < 600; ++round) {
        const std::string text = random.Document();
        SCOPED_TRACE(text);
        CMarkup xml;
        PlainNavigator plain;
        ASSERT_TRUE(xml.SetDoc(Wide(text)));
        plain.SetDoc(text);
        for (int step = 0; step < 60; ++step) {
            const unsigned kind = random.Pick(13);
            // Names the failing step; together with the document's trace and the fixed seed it is
            // enough to replay a failure.
            SCOPED_TRACE("step " + std::to_string(step) + ", kind " + std::to_string(kind));
            switch (kind) {
            case 0: case 1: case 2: {
                const std::string name = random.Name();
                ASSERT_EQ(xml.FindChildElem(Wide(name)), plain.FindChildElem(name));
                break;
            }
            case 3: ASSERT_EQ(xml.FindChildElem(), plain.FindChildElem("")); break;
            case 4: case 5: ASSERT_EQ(xml.IntoElem(), plain.IntoElem()); break;
            case 6: ASSERT_EQ(xml.OutOfElem(), plain.OutOfElem()); break;
            case 7: case 8: {
                const std::string name = random.Name();
                // A third of the additions carry no data. The rest pass entries such as &amp; as
                // plain characters, not as markup, so both sides have to escape them when the
                // document is written.
                const std::string data = random.Pick(3) == 0 ? "" : random.Text();
                ASSERT_EQ(xml.AddElem(Wide(name), Wide(data)), plain.AddElem(name, data));
                break;
            }
            case 9: ASSERT_EQ(xml.RemoveElem(), plain.RemoveElem()); break;
            case 10: ASSERT_EQ(xml.GetDoc(), Wide(plain.Doc())); break;
            case 11: ExpectSameRest(xml, plain); break;
            // Kind 12 loads another document into navigators already in use, so nothing of the old
            // position may survive.
            default: {
                const std::string next = random.Document();
                ASSERT_TRUE(xml.SetDoc(Wide(next)));
                plain.SetDoc(next);
                break;
            }
            }
            ExpectSameChild(xml, plain);
        }
        ASSERT_EQ(xml.GetDoc(), Wide(plain.Doc()));
        while (xml.OutOfElem()) ASSERT_TRUE(plain.OutOfElem());
        // The loop above has climbed to the root's level, so this walks what follows the branch
        // climbed out of, not the root's children from the first.
        ExpectSameRest(xml, plain);
    }
}

}  // namespace
