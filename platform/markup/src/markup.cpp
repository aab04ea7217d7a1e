#include "markup/Markup.h"

#include <pugixml.hpp>

#include "document_reader.h"
#include "document_writer.h"
#include "element_names.h"
#include "element_table.h"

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

}  // namespace

using markup::ElementIndex;
using markup::kDocumentEntry;
using markup::kNoElement;

// parent holds the current level: the document or an element; current is one of its children
// or none; child, the child found last, is one of current's children or none. All three are
// entries of the element table, which navigation reads instead of the tree.
struct CMarkup::Impl {
    std::string text;  // the document's UTF-8 text, which the tree points into; declared first, so it dies last
    pugi::xml_document document;
    markup::ElementTable elements{document};
    ElementIndex parent = kDocumentEntry;
    ElementIndex current = kNoElement;
    ElementIndex child = kNoElement;
    bool bChildData = false;  // child was found by the latest search, or just left
    CString strDoc;
    CString strChildData;  // what GetChildDataRef gave last
    std::string joinedData;  // the pieces of the text GetChildDataRef read last, where it had several

    std::string_view ChildText(std::string& joined) const { return bChildData ? elements.Text(child, joined) : std::string_view(); }

    // Of the element itself and its ancestors; 0 for the document.
    int Depth(ElementIndex element) const {
        int depth = 0;
        for (; element != kDocumentEntry; element = elements.Parent(element)) ++depth;
        return depth;
    }

    void Enter(ElementIndex newParent, ElementIndex newCurrent) {
        parent = newParent;
        current = newCurrent;
        child = kNoElement;
        bChildData = false;
    }
};

CMarkup::CMarkup() : m_impl(std::make_unique<Impl>()) {}
CMarkup::~CMarkup() = default;

bool CMarkup::SetDoc(const CString& text) {
    Impl& s = *m_impl;
    const bool accepted = markup::ReadDocument(text, s.document, s.text, s.elements);
    s.Enter(kDocumentEntry, s.elements.FirstChild(kDocumentEntry));
    return accepted;
}

bool CMarkup::FindChildElem(MCD_CSTR name) {
    Impl& s = *m_impl;
    s.bChildData = false;
    if (s.current == kNoElement) return false;
    ElementIndex match = s.child != kNoElement ? s.elements.NextSibling(s.child) : s.elements.FirstChild(s.current);
    if (!IsEmpty(name)) {
        while (match != kNoElement && !markup::SameName(s.elements.Name(match), name.GetString()))
            match = s.elements.NextSibling(match);
    }
    if (match == kNoElement) return false;
    s.child = match;
    s.bChildData = true;
    return true;
}

CString CMarkup::GetChildTagName() const {
    const Impl& s = *m_impl;
    return s.bChildData ? FromUtf8(s.elements.Name(s.child)) : CString();
}

CString CMarkup::GetChildData() const {
    std::string joined;
    return FromUtf8(m_impl->ChildText(joined));
}

const CString& CMarkup::GetChildDataRef() {
    Impl& s = *m_impl;
    FromUtf8(s.ChildText(s.joinedData), s.strChildData);
    return s.strChildData;
}

bool CMarkup::IntoElem() {
    Impl& s = *m_impl;
    if (s.child != kNoElement) s.Enter(s.current, s.child);
    else if (s.current != kNoElement) s.Enter(s.current, kNoElement);
    else return false;
    return true;
}

bool CMarkup::OutOfElem() {
    Impl& s = *m_impl;
    if (s.parent == kDocumentEntry) return false;
    const ElementIndex left = s.current;
    s.Enter(s.elements.Parent(s.parent), s.parent);
    s.child = left;
    s.bChildData = left != kNoElement;
    return true;
}

bool CMarkup::AddElem(MCD_CSTR name, MCD_CSTR data, int flags) {
    Impl& s = *m_impl;
    const std::string elementName = Utf8(name);
    const bool secondRoot = s.parent == kDocumentEntry && s.elements.FirstChild(kDocumentEntry) != kNoElement;
    if (flags != 0 || !IsElementName(elementName) || secondRoot || s.Depth(s.parent) >= kMaxDepth) return false;
    const ElementIndex element = s.elements.Insert(s.parent, s.current, elementName.c_str(), Utf8(data));
    if (element == kNoElement) return false;
    s.Enter(s.parent, element);
    return true;
}

bool CMarkup::RemoveElem() {
    Impl& s = *m_impl;
    if (s.current == kNoElement) return false;
    const ElementIndex previous = s.elements.PreviousSibling(s.current);
    s.elements.Remove(s.current);
    s.Enter(s.parent, previous);
    return true;
}

const CString& CMarkup::GetDoc() {
    m_impl->strDoc = markup::WriteDocument(m_impl->document);
    return m_impl->strDoc;
}
