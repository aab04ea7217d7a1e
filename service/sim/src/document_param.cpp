/*
 * Gives a command the root of its XML parameter, and refuses a parameter that is no document or
 * has another root element.
 */
#include <string_view>

#include "commands.h"
#include "service/command_error.h"

namespace service::sim {

pugi::xml_node DocumentParam(const Request& request, const char* rootName) {
    const pugi::xml_node root = request.params.Root();
    if (!request.params.IsDocument() || std::string_view(root.name()) != rootName)
        throw CommandError(std::string("expects an <") + rootName + "> document as parameter");
    return root;
}

}  // namespace service::sim
