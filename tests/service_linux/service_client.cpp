#include "service_client.h"

#include "service/record_check.h"

namespace netpages_test {

namespace {

std::string TypeText(const std::string& parameters) {
    if (parameters.empty()) return {};
    if (parameters.rfind("SZ**", 0) != 0 && parameters.rfind("DW**", 0) != 0) return "SZ";
    std::string types;
    for (size_t at = 0; at != std::string::npos; at = parameters.find("%%", at)) {
        if (at != 0) at += 2;
        types += parameters.compare(at, 4, "SZ**") == 0 ? "SZ" : "DW";
    }
    return types;
}

}  // namespace

CommandRecord RecordFor(service::Command command, const std::string& parameters) {
    return service::RecordOf(command, parameters, TypeText(parameters));
}

Reply Ask(service::Backend& backend, service::Command command, const std::string& parameters) {
    Reply reply;
    CString answer;
    reply.result = backend.Execute(RecordFor(command, parameters), answer);
    reply.text = ToUtf8(answer);
    // A plain text answer leaves no document element, which is how IsXml tells it apart.
    reply.document.load_string(reply.text.c_str());
    return reply;
}

std::vector<Group> Groups(const pugi::xml_node& parent, const std::string& first) {
    std::vector<Group> groups;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        // Elements before the first one of this name belong to no group and are dropped.
        if (child.name() == first) groups.emplace_back();
        if (!groups.empty()) groups.back().emplace_back(child.name(), child.text().as_string());
    }
    return groups;
}

std::string Field(const Group& group, const std::string& name) {
    for (const auto& [key, value] : group)
        if (key == name) return value;
    return {};
}

}  // namespace netpages_test
