#include "element_table.h"

namespace markup {
namespace {

bool IsText(pugi::xml_node_type type) { return type == pugi::node_pcdata || type == pugi::node_cdata; }

}  // namespace

void ElementTable::Clear(pugi::xml_document& document) {
    m_blocks.clear();
    m_count = 0;
    m_released.clear();
    Append(document, kNoElement);
}

bool ElementTable::Read(pugi::xml_document& document, int maxDepth, ValueDecoder* decoder) {
    Clear(document);
    const bool read = decoder ? Walk<true>(document, maxDepth, decoder) : Walk<false>(document, maxDepth, nullptr);
    if (!read) Clear(document);
    return read;
}

// One pass over the tree in document order, without recursion: a level per element being read,
// each with the next node to look at and where the index of its next child goes (its first
// child, then its last child's next sibling). Entries stay where they are made. A node is taken
// from the tree only once the next one is known. Decoding is a parameter of the walk, so that a
// walk without it tests for it nowhere.
template <bool kDecoding>
bool ElementTable::Walk(pugi::xml_document& document, int maxDepth, ValueDecoder* decoder) {
    struct Level {
        pugi::xml_node next;
        ElementIndex element;
        Entry* entry;
        ElementIndex* link;
        pugi::xml_node first;  // of the element's nodes
        ElementIndex last;     // the level's element read last
    };
    std::vector<Level> levels(static_cast<size_t>(maxDepth) + 1);
    Level* const root = levels.data();      // reads the root, at depth 1
    Level* const beyond = root + maxDepth;  // would read elements nested too deep
    Level* level = root;
    Entry& documentEntry = At(kDocumentEntry);
    const pugi::xml_node top = document.first_child();
    *level = Level{top, kDocumentEntry, &documentEntry, &documentEntry.firstChild, top, kNoElement};
    for (;;) {
        const pugi::xml_node node = level->next;
        if (!Handle(node)) {  // tested here, without a call into the library
            if (level == root) return true;
            --level;
            continue;
        }
        level->next = node.next_sibling();
        const pugi::xml_node_type type = node.type();
        if (IsText(type)) {
            const char* text = node.value();
            if constexpr (kDecoding) {
                const bool besideOthers = Handle(node) != Handle(level->first) || Handle(level->next);
                if (type == pugi::node_pcdata) text = decoder->Text(node, besideOthers);
            }
            if (text && level->entry->pieces++ == 0) level->entry->text = text;
            continue;
        }
        if (type != pugi::node_element) continue;
        if (level == beyond) return false;
        if constexpr (kDecoding) decoder->DecodeAttributes(node);
        const ElementIndex element = Append(node, level->element);
        Entry& entry = At(element);
        *level->link = element;
        level->link = &entry.nextSibling;
        entry.previousSibling = level->last;
        level->last = level->entry->lastChild = element;
        const pugi::xml_node first = node.first_child();
        *++level = Level{first, element, &entry, &entry.firstChild, first, kNoElement};
    }
}

// A released entry where there is one, so that building and removing does not grow the table.
ElementIndex ElementTable::Add(pugi::xml_node node, ElementIndex parent) {
    if (m_released.empty()) return Append(node, parent);
    const ElementIndex element = m_released.back();
    m_released.pop_back();
    At(element) = NewEntry(node, parent);
    return element;
}

void ElementTable::AddBlock() { m_blocks.push_back(std::make_unique_for_overwrite<Entry[]>(Slot(kBlockMask) + 1)); }

std::string_view ElementTable::JoinedText(pugi::xml_node node, std::string& joined) {
    joined.clear();
    for (const pugi::xml_node piece : node.children())
        if (IsText(piece.type())) joined += piece.value();
    return joined;
}

ElementIndex ElementTable::Insert(ElementIndex parent, ElementIndex previous, const char* name, std::string_view text) {
    pugi::xml_node parentNode = Node(At(parent));
    pugi::xml_node node = previous == kNoElement ? parentNode.append_child(name)
                                                 : parentNode.insert_child_after(name, Node(At(previous)));
    if (!node) return kNoElement;
    pugi::xml_node piece;
    if (!text.empty()) {
        piece = node.append_child(pugi::node_pcdata);
        if (!piece || !piece.set_value(text.data(), text.size())) {
            parentNode.remove_child(node);
            return kNoElement;
        }
    }
    const ElementIndex element = Add(node, parent);
    Entry& entry = At(element);
    entry.text = piece ? piece.value() : nullptr;
    entry.pieces = piece ? 1 : 0;
    const ElementIndex after = previous != kNoElement ? previous : At(parent).lastChild;
    const ElementIndex next = after != kNoElement ? NextSibling(after) : kNoElement;
    entry.previousSibling = after;
    entry.nextSibling = next;
    if (after == kNoElement) At(parent).firstChild = element;
    else At(after).nextSibling = element;
    if (next == kNoElement) At(parent).lastChild = element;
    else At(next).previousSibling = element;
    return element;
}

void ElementTable::Remove(ElementIndex element) {
    const ElementIndex parent = Parent(element);
    const ElementIndex previous = PreviousSibling(element);
    const ElementIndex next = NextSibling(element);
    if (previous == kNoElement) At(parent).firstChild = next;
    else At(previous).nextSibling = next;
    if (next == kNoElement) At(parent).lastChild = previous;
    else At(next).previousSibling = previous;
    Node(At(parent)).remove_child(Node(At(element)));
    Release(element);
}

void ElementTable::Release(ElementIndex element) {
    for (ElementIndex child = FirstChild(element); child != kNoElement; child = NextSibling(child)) Release(child);
    m_released.push_back(element);
}

}  // namespace markup
