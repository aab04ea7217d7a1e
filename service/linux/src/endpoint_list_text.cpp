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
    // Going through c_str() is what ends the text at the first NUL.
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
        // Each ASCII character widens to exactly one char16_t, so the byte count is also the unit
        // count. There is no bounds check; the room must have been counted beforehand.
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

// Each owner's texts converted once: a process often holds thousands of the sockets. Looked up
// again in each of the two passes rather than kept per socket, which would cost as much memory
// as the compact sockets themselves.
class OwnerTextTable {
public:
    explicit OwnerTextTable(const OwnerLookup& ownerOf) : m_ownerOf(ownerOf) {}

    const OwnerTexts& Of(uint32_t inode) {
        static const OwnerTexts kNoOwner;
        const ProcessInfo* owner = m_ownerOf(inode);
        if (!owner) return kNoOwner;
        const auto [known, added] = m_texts.try_emplace(owner);
        if (added) known->second = {FromUtf8(EscapedText(owner->name)).str(), FromUtf8(EscapedText(owner->path)).str()};
        return known->second;
    }

private:
    const OwnerLookup& m_ownerOf;
    std::unordered_map<const ProcessInfo*, OwnerTexts> m_texts;
};

template <size_t AddressBytes>
void PutEndpoint(Output& out, const ListedSocket<AddressBytes>& socket, const OwnerTexts& owner) {
    char text[kEndpointTextSize];
    out.Put("    <Local>");
    out.Put(std::string_view(text, WriteEndpointText(socket.LocalAddress(), socket.localPort, text)));
    out.Put("</Local>\n    <Remote>");
    out.Put(std::string_view(text, WriteEndpointText(socket.RemoteAddress(), socket.remotePort, text)));
    out.Put("</Remote>\n    <Process>");
    out.Put(owner.name);
    out.Put("</Process>\n    <ProPath>");
    out.Put(owner.path);
    out.Put("</ProPath>\n");
    if (socket.udp) return;
    out.Put("    <Status>");
    out.Put(TcpStateWord(socket.state));
    out.Put("</Status>\n");
}

template <size_t AddressBytes>
void PutEndpoints(Output& out, bool udp, const std::vector<ListedSocket<AddressBytes>>& sockets, OwnerTextTable& owners) {
    for (const ListedSocket<AddressBytes>& socket : sockets)
        if (socket.udp == udp) PutEndpoint(out, socket, owners.Of(socket.inode));
}

void PutList(Output& out, std::string_view name, bool udp, const ListedSockets& sockets, OwnerTextTable& owners) {
    const auto listed = [udp](const auto& socket) { return socket.udp == udp; };
    if (std::none_of(sockets.v4.begin(), sockets.v4.end(), listed) &&
        std::none_of(sockets.v6.begin(), sockets.v6.end(), listed)) {
        out.Put("  <");
        out.Put(name);
        out.Put(" />\n");
        return;
    }
    out.Put("  <");
    out.Put(name);
    out.Put(">\n");
    PutEndpoints(out, udp, sockets.v4, owners);
    PutEndpoints(out, udp, sockets.v6, owners);
    out.Put("  </");
    out.Put(name);
    out.Put(">\n");
}

void PutDocument(Output& out, const ListedSockets& sockets, OwnerTextTable& owners) {
    out.Put("<PortList>\n");
    PutList(out, "TCP", false, sockets, owners);
    PutList(out, "UDP", true, sockets, owners);
    out.Put("</PortList>\n");
}

}  // namespace

std::u16string EndpointListText(const ListedSockets& sockets, const OwnerLookup& ownerOf) {
    OwnerTextTable owners(ownerOf);
    Output counting;
    PutDocument(counting, sockets, owners);
    std::u16string text(counting.Count(), u'\0');
    Output writing(text.data());
    PutDocument(writing, sockets, owners);
    return text;
}

}  // namespace service::linux_system
