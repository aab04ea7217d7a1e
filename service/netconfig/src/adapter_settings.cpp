/*
 * Takes an adapter's settings as unchecked text from the children of a request's XML root, after a
 * root with another name than the expected one has been refused with CommandError.
 */
#include <string>

#include "service/addressing.h"
#include "service/command_error.h"

namespace service::netconfig {

AdapterSettings AdapterSettingsFrom(const Params& params, const char* rootName) {
    if (!params.IsDocument() || std::string(params.Root().name()) != rootName)
        throw CommandError(std::string("the parameter is not a ") + rootName + " document");
    const pugi::xml_node root = params.Root();
    return {ChildText(root, "AdapterName"), ChildText(root, "IP"), ChildText(root, "NetMask"),
            ChildText(root, "NetGate"), ChildText(root, "DNSServer")};
}

}  // namespace service::netconfig
