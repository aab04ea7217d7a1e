#include "endpoint_list_text.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "base/cstring.h"
#include "endpoint_text.h"

namespace service::linux_system {

namespace {

struct OwnerTexts {
    std::u16string name;
    std::u16string path;
};

// As pugixml writes an element's text: &, < and > as references, the control characters other
// than tab, newline and return as numeric ones; the text ends at a NUL, as a C string does.
std::string EscapedText(const std::string& text) {
    std::string escaped;
    for (const char c : std::string_view(text.c_str())) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '&') escaped += "&amp;";
        else if (c == '<') escaped += "&lt;";
        else if (c == '>') escaped += "&gt;";
        else if (byte >= 32 || c == '\t' || c == '\n' || c == '\r') escaped += c;
        else escaped += {'&', '#', static_cast<char>('0' + byte / 10), static_cast<char>('0' + byte % 10), ';'};
    }
    return escaped;
}

// Counts the characters of the document, or, given where, writes them there too.
class Output {
public:
    explicit Output(char16_t* at = nullptr) : m_at(at) {}

    void Put(std::string_view ascii) {
        if (m_at) m_at = std::copy(ascii.begin(), ascii.end(), m_at);
        m_count += ascii.size();
    }
    void Put(std::u16string_view text) {
        if (m_at) m_at = std::copy(text.begin(), text.end(), m_at);
        m_count += text.size();
    }
    size_t Count() const { return m_count; }

private:
    char16_t* m_at;
    size_t m_count = 0;
};

void PutEndpoint(Output& out, const SocketEntry& socket, const OwnerTexts& owner) {
    char text[kEndpointTextSize];
    out.Put("    <Local>");
    out.Put(std::string_view(text, WriteEndpointText(socket.localAddress, socket.localPort, text)));
    out.Put("</Local>\n    <Remote>");
    out.Put(std::string_view(text, WriteEndpointText(socket.remoteAddress, socket.remotePort, text)));
    out.Put("</Remote>\n    <Process>");
    out.Put(owner.name);
    out.Put("</Process>\n    <ProPath>");
    out.Put(owner.path);
    out.Put("</ProPath>\n");
    if (socket.transport != Transport::Tcp) return;
    out.Put("    <Status>");
    out.Put(TcpStateWord(socket.state));
    out.Put("</Status>\n");
}

void PutList(Output& out, std::string_view name, Transport transport, const std::vector<SocketEntry>& sockets,
             const std::vector<const OwnerTexts*>& owners) {
    const auto listed = [&](const SocketEntry& socket) { return socket.transport == transport; };
    if (std::none_of(sockets.begin(), sockets.end(), listed)) {
        out.Put("  <");
        out.Put(name);
        out.Put(" />\n");
        return;
    }
    out.Put("  <");
    out.Put(name);
    out.Put(">\n");
    for (size_t i = 0; i < sockets.size(); ++i)
        if (listed(sockets[i])) PutEndpoint(out, sockets[i], *owners[i]);
    out.Put("  </");
    out.Put(name);
    out.Put(">\n");
}

void PutDocument(Output& out, const std::vector<SocketEntry>& sockets, const std::vector<const OwnerTexts*>& owners) {
    out.Put("<PortList>\n");
    PutList(out, "TCP", Transport::Tcp, sockets, owners);
    PutList(out, "UDP", Transport::Udp, sockets, owners);
    out.Put("</PortList>\n");
}

}  // namespace

std::u16string EndpointListText(const std::vector<SocketEntry>& sockets, const OwnerLookup& ownerOf) {
    // Each owner's texts converted once: a process often holds thousands of the sockets.
    static const OwnerTexts kNoOwner;
    std::unordered_map<const ProcessInfo*, OwnerTexts> texts;
    std::vector<const OwnerTexts*> owners;
    owners.reserve(sockets.size());
    for (const SocketEntry& socket : sockets) {
        const ProcessInfo* owner = ownerOf(socket.inode);
        if (!owner) {
            owners.push_back(&kNoOwner);
            continue;
        }
        const auto [known, added] = texts.try_emplace(owner);
        if (added) known->second = {FromUtf8(EscapedText(owner->name)).str(), FromUtf8(EscapedText(owner->path)).str()};
        owners.push_back(&known->second);
    }
    Output counting;
    PutDocument(counting, sockets, owners);
    std::u16string text(counting.Count(), u'\0');
    Output writing(text.data());
    PutDocument(writing, sockets, owners);
    return text;
}

}  // namespace service::linux_system
