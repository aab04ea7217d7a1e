// The elements of the navigator's tree as a table of plain entries: what navigation reads of an
// element (its name, its text, its first and last child, its siblings, its parent) without calling into
// the parser's library, a shared library whose calls cannot be inlined. The tree stays the
// document: edits go through the table, which makes them in the tree and keeps itself right.
// The entries are kept in blocks small enough for the allocator to use again, instead of one
// array of several megabytes that would be fresh memory at every document.
#pragma once

#include <pugixml.hpp>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace markup {

using ElementIndex = int32_t;
constexpr ElementIndex kNoElement = -1;
constexpr ElementIndex kDocumentEntry = 0;  // the document itself, the root's parent

// What the walk that reads a table asks where the values are to be decoded on its way.
class ValueDecoder {
public:
    // The value a text node is to hold, the node decoded; null where it is dropped from the tree.
    // besideOthers: the node has siblings.
    virtual const char* Text(pugi::xml_node text, bool besideOthers) = 0;
    virtual void DecodeAttributes(pugi::xml_node element) = 0;

protected:
    ~ValueDecoder() = default;
};

class ElementTable {
public:
    explicit ElementTable(pugi::xml_document& document) { Clear(document); }

    // Only the document, whatever it holds.
    void Clear(pugi::xml_document& document);
    // The document's elements; false, with only the document, where one is nested deeper than
    // maxDepth (the root is at depth 1). With a decoder, the text nodes (not CDATA) and the
    // attributes are decoded in the same walk.
    bool Read(pugi::xml_document& document, int maxDepth, ValueDecoder* decoder = nullptr);

    ElementIndex Parent(ElementIndex element) const { return At(element).parent; }
    ElementIndex FirstChild(ElementIndex element) const { return At(element).firstChild; }
    ElementIndex NextSibling(ElementIndex element) const { return At(element).nextSibling; }
    ElementIndex PreviousSibling(ElementIndex element) const { return At(element).previousSibling; }
    const char* Name(ElementIndex element) const { return At(element).name; }
    // Its text and CDATA content, child elements left out. A text of several pieces is joined
    // in joined, which it replaces; a single one is the tree's own.
    std::string_view Text(ElementIndex element, std::string& joined) const {
        const Entry& entry = At(element);
        if (entry.pieces > 1) return JoinedText(Node(entry), joined);
        return entry.pieces == 1 ? std::string_view(entry.text) : std::string_view();
    }

    // A new element with its text (none when empty) after the child `previous` of parent, or as
    // its last child; kNoElement where the tree cannot take it.
    ElementIndex Insert(ElementIndex parent, ElementIndex previous, const char* name, std::string_view text);
    // The element with its content, from the tree too; its entries are used again.
    void Remove(ElementIndex element);

private:
    // Plain data, so that a block of entries is allocated without initializing them one by one.
    struct Entry {
        const void* node;  // the element's pugi::xml_node
        const char* name;
        const char* text;  // the one piece of text
        ElementIndex parent;
        ElementIndex firstChild;
        ElementIndex lastChild;  // so that appending and removing need no walk along the siblings
        ElementIndex nextSibling;
        ElementIndex previousSibling;
        uint32_t pieces;  // of text and CDATA among its children
    };

    // xml_node is a handle holding the node's address alone, as its header declares.
    static_assert(sizeof(pugi::xml_node) == sizeof(void*) && std::is_trivially_copyable_v<pugi::xml_node>);
    static const void* Handle(pugi::xml_node node) { return std::bit_cast<const void*>(node); }
    static pugi::xml_node Node(const Entry& entry) { return std::bit_cast<pugi::xml_node>(entry.node); }
    static Entry NewEntry(pugi::xml_node node, ElementIndex parent) {
        return Entry{Handle(node), node.name(), nullptr, parent, kNoElement, kNoElement, kNoElement, kNoElement, 0};
    }

    static constexpr int kBlockBits = 10;  // 1,024 entries, 48 KiB
    static constexpr ElementIndex kBlockMask = (1 << kBlockBits) - 1;

    Entry& At(ElementIndex element) { return m_blocks[Slot(element >> kBlockBits)][Slot(element & kBlockMask)]; }
    const Entry& At(ElementIndex element) const {
        return m_blocks[Slot(element >> kBlockBits)][Slot(element & kBlockMask)];
    }
    static size_t Slot(ElementIndex index) { return static_cast<size_t>(index); }
    static std::string_view JoinedText(pugi::xml_node node, std::string& joined);

    template <bool kDecoding>
    bool Walk(pugi::xml_document& document, int maxDepth, ValueDecoder* decoder);
    ElementIndex Add(pugi::xml_node node, ElementIndex parent);
    ElementIndex Append(pugi::xml_node node, ElementIndex parent) {
        if ((m_count & kBlockMask) == 0) AddBlock();
        At(m_count) = NewEntry(node, parent);
        return m_count++;
    }
    void AddBlock();
    void Release(ElementIndex element);

    std::vector<std::unique_ptr<Entry[]>> m_blocks;
    ElementIndex m_count = 0;              // entries in use or released
    std::vector<ElementIndex> m_released;  // entries of removed elements
};

}  // namespace markup
