// The kinds of change a person may be asked to keep: what the host's setting chooses between and
// what a backend's rollback covers.
#pragma once

namespace service {

enum class ChangeKind { Addressing, Firewall };

}  // namespace service
