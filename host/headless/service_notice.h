// What the headless host tells of the service's failures: the notice in every dump, and whether
// the machine could not be reached, which fails the session whatever the pages showed.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The failure that stands now as a dump's "notice" (null when none): serial, command, reason,
// unreachable.
nlohmann::json ServiceNotice();
// Why the machine could not be reached during the session, when it could not.
std::optional<std::string> UnreachableReason();
