// The network configuration page's parameters and documents, read once for every backend: adapter
// names, dotted addresses, DNS lists, the "REGIP" and "AdapterInfo" documents, and the items of
// SETDHCPENABLE and GETCONNINFO. Each reader throws CommandError for a parameter that does not say
// what its command needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/params.h"

namespace service {

// The five texts of a "REGIP" or "AdapterInfo" document, as sent.
struct AdapterSettings {
    std::string adapter;
    std::string ip;
    std::string mask;
    std::string gateway;
    std::string dns;
};

// A fixed configuration as REGSETIP asks for it, checked.
struct FixedSettings {
    uint32_t ip = 0;
    uint32_t mask = 0;
    uint32_t gateway = 0;  // 0: none
    std::vector<uint32_t> dns;

    friend bool operator==(const FixedSettings&, const FixedSettings&) = default;
};

struct DhcpRequest {
    std::string adapter;
    std::vector<uint32_t> dns;
};

struct ConnectionQuery {
    std::string adapter;
    std::optional<int64_t> index;  // the adapter's index as the adapter list gave it
};

// A dotted IPv4 address ("10.0.0.256" and "a.b.c.d" are refused); what names the field in errors.
uint32_t ReadAddress(std::string_view text, const std::string& what);
// "10.0.0.1,10.0.0.2" (commas or blanks). 0.0.0.0 stands for a field left blank and is dropped, and
// so is a server named twice: the first place counts.
std::vector<uint32_t> ReadDnsList(std::string_view text);
// "192.0.2.53 192.0.2.54", as the adapter list shows an adapter's servers.
std::string DnsListText(const std::vector<uint32_t>& servers);
// An adapter name: not empty (control characters are refused with every parameter).
std::string ReadAdapterName(const Params& params, size_t position = 0);

// REGSETIP, SETNETWORKPARM: the document with that root ("REGIP" or "AdapterInfo").
AdapterSettings ReadAdapterSettings(const Params& params, const char* rootName);
// REGSETIP's checks: an IP other than 0.0.0.0, a contiguous mask, a dotted or empty gateway
// (0.0.0.0 meaning none), the DNS list.
FixedSettings ReadFixedSettings(const AdapterSettings& settings);
// SETNETWORKPARM's IP: the address being replaced; "" and 0.0.0.0 name none.
std::optional<uint32_t> ReadReplacedAddress(const AdapterSettings& settings);
// SETDHCPENABLE: "SZ**name%%SZ**dns list" (the list may be left out).
DhcpRequest ReadDhcpRequest(const Params& params);
// GETCONNINFO: "SZ**name%%DW**index" (the index may be left out).
ConnectionQuery ReadConnectionQuery(const Params& params);
// Throws CommandError when the query names an index and it is not the adapter's: name and index
// then name two adapters, or one the list no longer has.
void RequireAdapterIndex(const ConnectionQuery& query, int64_t index);

// The document as the page builds it (tests, other senders of records).
std::string AdapterSettingsDocument(const char* rootName, const AdapterSettings& settings);

}  // namespace service
