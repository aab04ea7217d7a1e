#include "desktop_client.h"

#include <pugixml.hpp>

#include "base/debug_output.h"

namespace netpages_test {

service::test::Reply Send(service::Backend& backend, Command command, const std::string& parameters) {
    return service::test::Execute(backend, service::test::PageRecord(command, parameters, "SZ"));
}

// An answer that does not parse gives an empty map; of children with the same name, the last one
// counts.
Fields AnswerFields(const std::string& answer) {
    pugi::xml_document document;
    Fields fields;
    if (!document.load_string(answer.c_str())) return fields;
    for (pugi::xml_node child : document.document_element().children()) fields[child.name()] = child.text().as_string();
    return fields;
}

// The adapters' elements lie side by side under the root, and each Index starts a new group. A
// group is known to be the wanted one only once its Name is read, so it is returned at the next
// Index.
Fields AdapterFields(service::Backend& backend, const std::string& name) {
    pugi::xml_document document;
    document.load_string(Send(backend, Command::GetAdapterConfigInfo).answer.c_str());
    Fields group;
    bool ours = false;
    for (pugi::xml_node child : document.document_element().children()) {
        if (std::string(child.name()) == "Index") {
            if (ours) return group;
            group.clear();
        }
        group[child.name()] = child.text().as_string();
        if (std::string(child.name()) == "Name") ours = name == child.text().as_string();
    }
    // The last group has no Index after it and is decided here.
    return ours ? group : Fields{};
}

std::string AdapterDocument(const char* root, const std::string& adapter, const std::string& ip,
                            const std::string& mask, const std::string& gateway, const std::string& dns) {
    return std::string("<") + root + "><AdapterName>" + adapter + "</AdapterName><IP>" + ip + "</IP><NetMask>" + mask +
           "</NetMask><NetGate>" + gateway + "</NetGate><DNSServer>" + dns + "</DNSServer></" + root + ">";
}

std::string DebugOutputText() {
    std::string text;
    for (const CString& entry : base::DebugOutput::Instance().Entries()) text += ToUtf8(entry);
    return text;
}

}  // namespace netpages_test
