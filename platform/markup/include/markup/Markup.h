// CMarkup: the XML navigator the pages read answers and build requests with.
//
// Position model. The navigator keeps the current element and, among its children, the child
// found last:
// - SetDoc makes the root element current; no child has been found yet.
// - FindChildElem searches the current element's children forward, starting after the child
//   found last (at the first child when none has been found), and makes the match the child
//   found last. A failed search changes nothing but what GetChildData gives, so the next search
//   still starts after the last match.
// - IntoElem makes the child found last the current element, with none found below it yet.
//   With no child found at this level it enters the current element itself, so that AddElem
//   appends its children. OutOfElem makes the parent current again, with the element just left
//   as the child found last.
// - AddElem adds an element after the current one (after the last one, when there is no
//   current element) and makes it current; on an empty navigator it creates the root.
//   RemoveElem removes the current element with its content; the element before it becomes
//   current. Removing the root leaves an empty document on which a new root can be built.
//
// Reading. SetDoc accepts exactly one root element, with nothing but markup around it, and the
// empty text, which is the empty document: a query with nothing to report answers empty. Refused,
// and leaving an empty navigator behind: malformed XML (white space alone included), text outside
// the root, more than kMaxDocumentLength UTF-16 units, elements nested deeper than kMaxDepth.
// - No entity is expanded and nothing external is read: a DOCTYPE is skipped with its internal
//   subset, and references to entities other than the five predefined ones stay in the text as
//   written.
// - Whatever does not denote a character reads as U+FFFD: a NUL, a lone surrogate, a character
//   reference to 0, to a surrogate or beyond U+10FFFF (in the document's text and attributes
//   alike, never inside CDATA sections, which are taken as written). Other control characters
//   are passed on as they are, raw or as references.
// - Line ends are read as XML reads them: CR LF and lone CR become LF. White space between
//   elements is dropped, also when given as character references ("<x><v/>&#9;</x>"), since
//   written out it would be dropped at the next reading; an element's text is kept as written,
//   also when it is white space only.
// - Comments and processing instructions are skipped.
//
// Writing. GetDoc writes the document compactly: no declaration, no line breaks or indentation,
// an element without text as "<Name/>". Text is escaped so that reading it back gives the same
// characters, carriage returns and control characters included.
#pragma once

#include <cstddef>
#include <memory>

#include "base/cstring.h"

// A text argument: a zero-terminated UTF-16 text or null. It only borrows the characters.
class MCD_CSTR {
public:
    MCD_CSTR(std::nullptr_t = nullptr) {}                            // NOLINT: implicit as in the library
    MCD_CSTR(const char16_t* text) : m_text(text) {}                 // NOLINT
    MCD_CSTR(const CString& text) : m_text(text.GetString()) {}     // NOLINT

    bool IsNull() const { return m_text == nullptr; }
    const char16_t* GetString() const { return m_text; }

private:
    const char16_t* m_text = nullptr;
};

class CMarkup {
public:
    static constexpr int kMaxDocumentLength = 32 * 1024 * 1024;  // UTF-16 units: 64 MiB of text
    static constexpr int kMaxDepth = 256;                         // the root is at depth 1

    CMarkup();
    ~CMarkup();

    // Replaces the navigator's document; false, with an empty navigator, when the text is refused.
    // An empty text gives an empty navigator and true.
    bool SetDoc(const CString& text);

    // False when there is no current element or no child of that name follows the child found
    // last. A null or empty name finds the next child of any name.
    bool FindChildElem(MCD_CSTR name = nullptr);
    // The name of the child found last; empty when none was found or the latest search failed.
    CString GetChildTagName() const;
    // The text of the child found last: its text and CDATA content, child elements left out.
    // Empty when no child has been found or the latest FindChildElem failed.
    CString GetChildData() const;
    // The same text, held by the navigator and rewritten by the next call: reading many texts this
    // way allocates only for a text longer than all before it.
    const CString& GetChildDataRef();

    // False where there is nothing to enter (no current element) or no parent to return to.
    bool IntoElem();
    bool OutOfElem();

    // data null or empty: an element without text. flags: none are defined; anything but 0 is
    // refused. False, adding nothing, for a name XML does not accept, for a second root, or where
    // the element would be nested deeper than kMaxDepth.
    bool AddElem(MCD_CSTR name, MCD_CSTR data = nullptr, int flags = 0);
    // False when there is no current element.
    bool RemoveElem();

    // The document as text; empty for an empty navigator. The text is the navigator's own and is
    // rewritten by the next GetDoc.
    const CString& GetDoc();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
