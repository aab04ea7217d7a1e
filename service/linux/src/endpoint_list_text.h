// The endpoint listing's document, written as the module's UTF-16 text in one allocation of the
// exact size. At a hundred thousand sockets it is 42 MiB; a document tree and a UTF-8 copy beside
// it cost three times that. The layout is the one the other answers have (two-blank indents,
// texts escaped as pugixml escapes them, converted from UTF-8 as FromUtf8 converts).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "listed_sockets.h"
#include "owner_walk.h"

namespace service::linux_system {

using OwnerLookup = std::function<const ProcessInfo*(uint32_t inode)>;

// <PortList> with a <TCP> and a <UDP> list of every socket given, IPv4 before IPv6, each in its
// list's order: Local, Remote, Process, ProPath and, for TCP, Status.
std::u16string EndpointListText(const ListedSockets& sockets, const OwnerLookup& ownerOf);

}  // namespace service::linux_system
