// A failed D-Bus call, told apart by its error name (org.freedesktop.DBus.Error.*, the managers'
// own names), never by the words of a manager's message: those change with its version and
// language. Its text is the command's error text.
#pragma once

#include <string>
#include <string_view>

#include "service/command_error.h"

namespace service::linux_system::managers {

// What a failed call means for the command.
enum class BusFailure {
    NotAuthorized,  // the manager (or the bus) refused after asking polkit
    NoAnswer,       // no reply within the time limit; the manager may still carry the call out
    Gone,           // the manager is not on the bus (any more)
    Refused,        // the manager refused the call for a reason of its own
};

// By error name; a name not listed is the manager's own refusal.
BusFailure FailureOfErrorName(std::string_view errorName);

inline constexpr std::string_view kNmUnknownDeviceError = "org.freedesktop.NetworkManager.UnknownDevice";
// firewalld gives all its refusals this one name, with its error code in front of the message
// ("ALREADY_ENABLED: 8080:tcp").
inline constexpr std::string_view kFirewalldError = "org.fedoraproject.FirewallD1.Exception";

class BusError : public CommandError {
public:
    // errorName is the remote error's name, empty for a failure on our side of the connection.
    BusError(const std::string& text, std::string errorName, std::string message);

    const std::string& ErrorName() const { return m_errorName; }
    // firewalld's error code ("INVALID_SERVICE"), empty for any other error.
    std::string FirewalldCode() const;

private:
    std::string m_errorName;
    std::string m_message;
};

// A manager's refusal after asking polkit; its text begins "not authorized: ".
class NotAuthorized : public BusError {
public:
    using BusError::BusError;
};

// A manager that did not answer within the time limit; it may still carry the call out later.
class NoAnswer : public BusError {
public:
    using BusError::BusError;
};

}  // namespace service::linux_system::managers
