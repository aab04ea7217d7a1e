#include "service_notice.h"

#include "service/command_failure.h"

nlohmann::json ServiceNotice() {
    const service::CommandFailure failure = service::StandingFailure();
    if (failure.serial == 0) return nullptr;
    return {{"serial", failure.serial}, {"command", failure.command}, {"reason", failure.reason},
            {"unreachable", failure.unreachable}};
}

std::optional<std::string> UnreachableReason() {
    const service::CommandFailure failure = service::LastUnreachable();
    if (failure.serial == 0) return std::nullopt;
    return failure.reason;
}
