// Building an answer: a root element and its children in the order the pages search for them.
#pragma once

#include <string>

#include <pugixml.hpp>

#include "service/xml_text.h"

namespace service::sim {

class AnswerDocument {
public:
    explicit AnswerDocument(const char* rootName) : m_root(m_document.append_child(rootName)) {}
    pugi::xml_node Root() const { return m_root; }
    std::string Text() const { return DocumentText(m_document); }

private:
    pugi::xml_document m_document;
    pugi::xml_node m_root;
};

}  // namespace service::sim
