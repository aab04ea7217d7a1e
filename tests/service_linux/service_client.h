// Sending commands to a backend as the pages do, and reading the answers.
#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "service/backend.h"
#include "service/command_table.h"

namespace netpages_test {

struct Reply {
    int result = 0;
    std::string text;  // UTF-8
    pugi::xml_document document;

    bool IsXml() const { return document.document_element(); }
    pugi::xml_node Root() const { return document.document_element(); }
};

// The record the pages build for the command, with this parameter text (type text by its tags).
CommandRecord RecordFor(service::Command command, const std::string& parameters = "");
Reply Ask(service::Backend& backend, service::Command command, const std::string& parameters = "");

// The answer's flat groups: each starts at an element named `first` and takes the following
// sibling elements up to the next one of that name, as name/text pairs in answer order.
using Group = std::vector<std::pair<std::string, std::string>>;
std::vector<Group> Groups(const pugi::xml_node& parent, const std::string& first);
// The text of the first element of that name in the group ("" when there is none).
std::string Field(const Group& group, const std::string& name);

}  // namespace netpages_test
