#include "markup/Markup.h"

#include <pugixml.hpp>

#include "document_reader.h"
#include "document_writer.h"
#include "element_names.h"

namespace {

bool IsEmpty(MCD_CSTR text) { return text.IsNull() || text.GetString()[0] == u'\0'; }

std::string Utf8(MCD_CSTR text) {
    return IsEmpty(text) ? std::string() : ToUtf8(std::u16string_view(text.GetString()));
}

bool IsNameStart(unsigned char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_' || ch == ':' || ch >= 0x80;
}

bool IsNameCharacter(unsigned char ch) { return IsNameStart(ch) || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.'; }

// The ASCII rules of XML names; non-ASCII characters are let through.
bool IsElementName(const std::string& name) {
    if (name.empty() || !IsNameStart(static_cast<unsigned char>(name[0]))) return false;
    for (const char ch : name)
        if (!IsNameCharacter(static_cast<unsigned char>(ch))) return false;
    return true;
}

// Of the element itself and its ancestors; 0 for the document.
int ElementDepth(pugi::xml_node node) {
    int depth = 0;
    for (; node.type() == pugi::node_element; node = node.parent()) ++depth;
    return depth;
}

bool IsText(pugi::xml_node node) { return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata; }

pugi::xml_node PreviousElement(pugi::xml_node node) {
    do node = node.previous_sibling();
    while (node && node.type() != pugi::node_element);
    return node;
}

}  // namespace

// parent holds the current level: the document or an element; current is one of its children
// or none; child, the child found last, is one of current's children or none.
struct CMarkup::Impl {
    std::string text;  // the document's UTF-8 text, which the tree points into; declared first, so it dies last
    pugi::xml_document document;
    pugi::xml_node parent = document;
    pugi::xml_node current;
    pugi::xml_node child;
    bool bChildData = false;  // child was found by the latest search, or just left
    CString strDoc;
    CString strChildData;  // what GetChildDataRef gave last

    std::string_view ChildText(std::string& joined) const;

    void Enter(pugi::xml_node newParent, pugi::xml_node newCurrent) {
        parent = newParent;
        current = newCurrent;
        child = {};
        bChildData = false;
    }
};

CMarkup::CMarkup() : m_impl(std::make_unique<Impl>()) {}
CMarkup::~CMarkup() = default;

bool CMarkup::SetDoc(const CString& text) {
    Impl& s = *m_impl;
    const bool accepted = markup::ReadDocument(text, s.document, s.text);
    s.Enter(s.document, s.document.document_element());
    return accepted;
}

bool CMarkup::FindChildElem(MCD_CSTR name) {
    Impl& s = *m_impl;
    s.bChildData = false;
    if (!s.current) return false;
    pugi::xml_node match = s.child ? s.child.next_sibling() : s.current.first_child();
    if (IsEmpty(name)) {
        while (match && match.type() != pugi::node_element) match = match.next_sibling();
    } else {
        while (match && (match.type() != pugi::node_element || !markup::SameName(match.name(), name.GetString())))
            match = match.next_sibling();
    }
    if (!match) return false;
    s.child = match;
    s.bChildData = true;
    return true;
}

CString CMarkup::GetChildTagName() const {
    const Impl& s = *m_impl;
    return s.bChildData ? FromUtf8(s.child.name()) : CString();
}

// Most elements hold one text: it is read straight from the tree, without a joined copy.
std::string_view CMarkup::Impl::ChildText(std::string& joined) const {
    if (!bChildData) return {};
    const pugi::xml_node first = child.first_child();
    if (!first) return {};
    if (!first.next_sibling() && IsText(first)) return first.value();
    for (const pugi::xml_node node : child.children())
        if (IsText(node)) joined += node.value();
    return joined;
}

CString CMarkup::GetChildData() const {
    std::string joined;
    return FromUtf8(m_impl->ChildText(joined));
}

const CString& CMarkup::GetChildDataRef() {
    std::string joined;
    FromUtf8(m_impl->ChildText(joined), m_impl->strChildData);
    return m_impl->strChildData;
}

bool CMarkup::IntoElem() {
    Impl& s = *m_impl;
    if (s.child) s.Enter(s.current, s.child);
    else if (s.current) s.Enter(s.current, {});
    else return false;
    return true;
}

bool CMarkup::OutOfElem() {
    Impl& s = *m_impl;
    if (s.parent.type() != pugi::node_element) return false;
    const pugi::xml_node left = s.current;
    s.Enter(s.parent.parent(), s.parent);
    s.child = left;
    s.bChildData = static_cast<bool>(left);
    return true;
}

bool CMarkup::AddElem(MCD_CSTR name, MCD_CSTR data, int flags) {
    Impl& s = *m_impl;
    const std::string elementName = Utf8(name);
    const bool secondRoot = s.parent.type() == pugi::node_document && s.document.document_element();
    if (flags != 0 || !IsElementName(elementName) || secondRoot || ElementDepth(s.parent) >= kMaxDepth) return false;
    pugi::xml_node element = s.current ? s.parent.insert_child_after(elementName.c_str(), s.current)
                                       : s.parent.append_child(elementName.c_str());
    if (!IsEmpty(data)) element.append_child(pugi::node_pcdata).set_value(Utf8(data).c_str());
    s.Enter(s.parent, element);
    return true;
}

bool CMarkup::RemoveElem() {
    Impl& s = *m_impl;
    if (!s.current) return false;
    const pugi::xml_node previous = PreviousElement(s.current);
    s.parent.remove_child(s.current);
    s.Enter(s.parent, previous);
    return true;
}

const CString& CMarkup::GetDoc() {
    m_impl->strDoc = markup::WriteDocument(m_impl->document);
    return m_impl->strDoc;
}
