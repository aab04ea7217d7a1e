#include "endpoint_answers.h"

#include <pugixml.hpp>

#include <optional>

#include "endpoint_list_text.h"
#include "endpoint_text.h"
#include "service/xml_text.h"

namespace service::linux_system {

namespace {

void AppendRate(pugi::xml_node list, const EndpointRate& rate) {
    AppendTextElement(list, "Local", rate.local);
    if (rate.transport == Transport::Tcp) AppendTextElement(list, "Remote", rate.remote);
    AppendTextElement(list, "Up", RateText(rate.downloadBytesPerSecond));
    AppendTextElement(list, "Down", RateText(rate.uploadBytesPerSecond));
}

}  // namespace

std::u16string EndpointLister::Answer(bool showLocal) {
    std::optional<ListedSockets> listed;
    {
        const auto sockets = ReadSockets({});
        if (!sockets) return {};
        m_owners.Update(*sockets);  // all of them, so that showing local endpoints costs no new walk
        listed.emplace(*sockets, showLocal);
    }  // the dump's full entries are gone before the text is made
    if (listed->Empty()) return {};
    return EndpointListText(*listed, [this](uint32_t inode) { return m_owners.OwnerOf(inode); });
}

std::string RatesAnswer(const std::vector<EndpointRate>& rates) {
    if (rates.empty()) return {};
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("PortList");
    pugi::xml_node tcp = root.append_child("TCP");
    pugi::xml_node udp = root.append_child("UDP");
    // Both list elements were created beforehand, so TCP precedes UDP whatever the order of the
    // rates, and an unused one remains as an empty element.
    for (const EndpointRate& rate : rates) AppendRate(rate.transport == Transport::Tcp ? tcp : udp, rate);
    return DocumentText(document);
}

}  // namespace service::linux_system
