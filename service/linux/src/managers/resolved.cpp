/*
 * Reads name servers from systemd-resolved's DNS properties, the manager's for the whole system or
 * a link object's for one interface, and returns them as text. Both queries unpack an array of
 * family and address bytes, pass each entry through the same conversion and drop those that give
 * no text. The manager's entries also carry an interface index, which serves only to order the
 * result.
 */
#include "resolved.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>

namespace service::linux_system::managers {

namespace {

const BusObject kManager{"org.freedesktop.resolve1", "/org/freedesktop/resolve1", "org.freedesktop.resolve1.Manager",
                         "systemd-resolved"};

// (family, address bytes) as text; "" for a family or length that does not fit.
std::string AddressText(int family, GVariant* bytes) {
    gsize length = 0;
    const void* data = g_variant_get_fixed_array(bytes, &length, 1);
    // inet_ntop reads 4 or 16 bytes according to the family and is never told the array's length,
    // so a shorter array has to be turned away here.
    if (!((family == AF_INET && length == 4) || (family == AF_INET6 && length == 16))) return {};
    char text[INET6_ADDRSTRLEN] = {};
    return inet_ntop(family, data, text, sizeof text) ? text : "";
}

}  // namespace

std::vector<std::string> Resolved::Servers() {
    Variant entries = m_bus.Property(kManager, "DNS");  // a(iiay)
    std::vector<std::pair<int, std::string>> servers;
    for (size_t i = 0; i < g_variant_n_children(entries.get()); ++i) {
        gint32 index = 0;
        gint32 family = 0;
        GVariant* bytes = nullptr;
        g_variant_get_child(entries.get(), i, "(ii@ay)", &index, &family, &bytes);
        std::string text = AddressText(family, bytes);
        // The "@ay" format hands out a reference of its own; it is released only once the text has
        // been made from the bytes.
        g_variant_unref(bytes);
        if (!text.empty()) servers.emplace_back(index, std::move(text));
    }
    // Only index 0 against the rest is compared, and the stable sort keeps the order within both
    // groups: indexes 3, 0, 2, 0 become 0, 0, 3, 2.
    std::stable_sort(servers.begin(), servers.end(),
                     [](const auto& a, const auto& b) { return (a.first == 0) > (b.first == 0); });
    std::vector<std::string> texts;
    for (auto& server : servers) texts.push_back(std::move(server.second));
    return texts;
}

std::vector<std::string> Resolved::LinkServers(int index) {
    Variant reply = m_bus.Call(kManager, "GetLink", g_variant_new("(i)", index));
    const gchar* path = nullptr;
    // "&o" lends a pointer into reply, so reply must stay alive while path is used.
    g_variant_get(reply.get(), "(&o)", &path);
    const BusObject link{kManager.service, path, "org.freedesktop.resolve1.Link", kManager.managerName};
    Variant entries = m_bus.Property(link, "DNS");  // a(iay)
    std::vector<std::string> servers;
    for (size_t i = 0; i < g_variant_n_children(entries.get()); ++i) {
        gint32 family = 0;
        GVariant* bytes = nullptr;
        g_variant_get_child(entries.get(), i, "(i@ay)", &family, &bytes);
        std::string text = AddressText(family, bytes);
        g_variant_unref(bytes);
        if (!text.empty()) servers.push_back(std::move(text));
    }
    return servers;
}

}  // namespace service::linux_system::managers
