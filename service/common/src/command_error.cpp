/*
 * Marks a failure's reason as an error text, with a fallback when it is empty.
 */
#include "service/command_error.h"

namespace service {

std::string ErrorText(const std::string& reason) {
    return "ERROR: " + (reason.empty() ? std::string("the command failed") : reason);
}

}  // namespace service
