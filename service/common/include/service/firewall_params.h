// The firewall page's parameters and documents, read once for every backend: port numbers,
// protocols, Enable values, the "PortInfo", "Ports" and "Apps" documents and the removal items.
// Each reader throws CommandError for a parameter that does not say what its command needs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "service/params.h"

namespace service {

enum class Protocol { Tcp, Udp };

struct PortKey {
    uint16_t port = 0;
    Protocol protocol = Protocol::Tcp;

    friend bool operator==(const PortKey&, const PortKey&) = default;
};

struct PortSwitch {
    PortKey key;
    bool enabled = false;
};

struct ProgramSwitch {
    std::string path;
    bool enabled = false;
};

struct PortAddition {
    PortKey key;
    std::string name;
};

// A port number as the page sends it: decimal digits only, as many leading zeros as typed
// ("0080" and "000000000080" are 80), 1 to 65535.
uint16_t ReadPortNumber(std::string_view text);
// "TCP" or "UDP" in any letter case.
Protocol ReadProtocol(std::string_view text);
std::string ProtocolText(Protocol protocol);
// "80 (TCP)", as the page shows a port.
std::string PortText(const PortKey& key);
// "1" or "0".
bool ReadEnable(std::string_view text);

// APPADD, APPREMOVE: "SZ**path", the path not empty.
std::string ReadProgramPath(const Params& params);
// The name a program exception gets: the path's text after its last "/" or "\".
std::string ProgramName(const std::string& path);
// PORTADD: the "PortInfo" document (PortNum, IPProtocol, Name), the name not empty.
PortAddition ReadPortInfo(const Params& params);
// PORTREMOVE: "DW**443%%SZ**UDP"; "" (a row whose detail holds no protocol) is refused.
PortKey ReadPortRemoval(const Params& params);
// PORTENABLE: the "Ports" document, runs of PortNum, IPProtocol, Enable.
std::vector<PortSwitch> ReadPortSwitches(const Params& params);
// APPENABLE: the "Apps" document, runs of AppPath, Enable.
std::vector<ProgramSwitch> ReadProgramSwitches(const Params& params);

// The documents as the page builds them (tests, other senders of records).
std::string PortInfoDocument(const std::string& number, const std::string& protocol, const std::string& name);
std::string PortSwitchesDocument(const std::vector<PortSwitch>& switches);
std::string ProgramSwitchesDocument(const std::vector<ProgramSwitch>& switches);

}  // namespace service
