// The one failure a backend reports for a command: its text becomes the answer (an error text).
#pragma once

#include <stdexcept>
#include <string>

namespace service {

class CommandError : public std::runtime_error {
public:
    explicit CommandError(const std::string& text) : std::runtime_error(text) {}
};

// The answer text for a failure: never empty, never taken for XML or for a state number.
std::string ErrorText(const std::string& reason);

}  // namespace service
