/*
 * Sorts failed bus calls into a few kinds by looking the remote error's name up in a fixed table,
 * and carries the name and message along in the exception. Callers can then react to a kind or a
 * code without parsing the text meant for the user.
 */
#include "bus_error.h"

#include <algorithm>
#include <array>

namespace service::linux_system::managers {

namespace {

struct NamedFailure {
    std::string_view errorName;
    BusFailure failure;
};

// Names are compared whole, not by prefix, so NetworkManager's PermissionDenied needs an entry for
// each interface that raises it.
constexpr std::array kNamedFailures = {
    NamedFailure{"org.freedesktop.DBus.Error.AccessDenied", BusFailure::NotAuthorized},
    NamedFailure{"org.freedesktop.DBus.Error.AuthFailed", BusFailure::NotAuthorized},
    NamedFailure{"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired", BusFailure::NotAuthorized},
    NamedFailure{"org.freedesktop.PolicyKit1.Error.NotAuthorized", BusFailure::NotAuthorized},
    NamedFailure{"org.freedesktop.NetworkManager.PermissionDenied", BusFailure::NotAuthorized},
    NamedFailure{"org.freedesktop.NetworkManager.Settings.PermissionDenied", BusFailure::NotAuthorized},
    NamedFailure{"org.freedesktop.NetworkManager.Settings.Connection.PermissionDenied", BusFailure::NotAuthorized},
    NamedFailure{"org.freedesktop.NetworkManager.AgentManager.PermissionDenied", BusFailure::NotAuthorized},
    NamedFailure{"org.fedoraproject.FirewallD1.NotAuthorizedException", BusFailure::NotAuthorized},
    NamedFailure{"org.freedesktop.DBus.Error.NoReply", BusFailure::NoAnswer},
    NamedFailure{"org.freedesktop.DBus.Error.Timeout", BusFailure::NoAnswer},
    NamedFailure{"org.freedesktop.DBus.Error.TimedOut", BusFailure::NoAnswer},
    NamedFailure{"org.freedesktop.DBus.Error.ServiceUnknown", BusFailure::Gone},
    NamedFailure{"org.freedesktop.DBus.Error.NameHasNoOwner", BusFailure::Gone},
    NamedFailure{"org.freedesktop.DBus.Error.Disconnected", BusFailure::Gone},
};

}  // namespace

BusFailure FailureOfErrorName(std::string_view errorName) {
    // The Timeout name gives NoAnswer, while NetworkManager's UnknownDevice is not in the table
    // and gives Refused. An empty name gives Refused too.
    const auto found = std::ranges::find(kNamedFailures, errorName, &NamedFailure::errorName);
    return found == kNamedFailures.end() ? BusFailure::Refused : found->failure;
}

BusError::BusError(const std::string& text, std::string errorName, std::string message)
    : CommandError(text), m_errorName(std::move(errorName)), m_message(std::move(message)) {}

std::string BusError::FirewalldCode() const {
    if (m_errorName != kFirewalldError) return {};
    // "ALREADY_ENABLED: 8080:tcp" has its first colon at index 15, which leaves "ALREADY_ENABLED";
    // the later colon is not looked at. A message without a colon is returned whole.
    return m_message.substr(0, m_message.find(':'));
}

}  // namespace service::linux_system::managers
