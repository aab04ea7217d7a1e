#include "service/rollback_params.h"

#include <pugixml.hpp>

#include "service/addressing_params.h"
#include "service/command_error.h"
#include "service/record_check.h"
#include "service/xml_text.h"

namespace service {
namespace {

int64_t CheckedSeconds(int64_t seconds) {
    if (seconds < 1 || seconds > kLongestRollbackSeconds)
        throw CommandError("a rollback falls due after 1 to " + std::to_string(kLongestRollbackSeconds) + " seconds, not " +
                           std::to_string(seconds));
    return seconds;
}

std::string AdapterOf(Command change, const Params& params) {
    if (change == Command::SetDhcpEnable) return ReadAdapterName(params);
    if (change == Command::SetNetworkParm) return ReadAdapterSettings(params, "AdapterInfo").adapter;
    return {};
}

}  // namespace

std::optional<ChangeKind> RevertibleChangeOf(Command command) {
    switch (command) {
        case Command::SetNetworkParm:
        case Command::SetDhcpEnable: return ChangeKind::Addressing;
        case Command::FirewallEnable:
        case Command::FirewallDisable:
        case Command::FirewallAppAdd:
        case Command::FirewallAppRemove:
        case Command::FirewallAppEnable:
        case Command::FirewallPortAdd:
        case Command::FirewallPortRemove:
        case Command::FirewallPortEnable: return ChangeKind::Firewall;
        default: return std::nullopt;
    }
}

bool IsRollbackCommand(Command command) {
    return command == Command::ArmRollback || command == Command::ExtendRollback || command == Command::ConfirmChange ||
           command == Command::RevertChange;
}

bool ChangesMachine(Command command) { return command == Command::RegSetIp || RevertibleChangeOf(command).has_value(); }

RollbackRequest RollbackRequestFor(const CommandRecord& change, int64_t seconds) {
    const CommandInfo& info = ValidateRecord(change);
    if (!RevertibleChangeOf(info.command)) throw CommandError(ToUtf8(info.name) + " makes no change a rollback covers");
    return {info.command, AdapterOf(info.command, Params::Parse(change.ParamText)), CheckedSeconds(seconds)};
}

RollbackRequest ReadRollbackRequest(const Params& params) {
    const CommandInfo* info = FindCommand(FromUtf8(params.Text(0)).str());
    if (!info || !RevertibleChangeOf(info->command))
        throw CommandError("\"" + params.Text(0) + "\" names no change a rollback covers");
    RollbackRequest request{info->command, params.Text(1), CheckedSeconds(params.Number(2))};
    if (KindOf(request) == ChangeKind::Addressing && request.adapter.empty())
        throw CommandError("the rollback of an addressing change needs the adapter's name");
    return request;
}

ChangeKind KindOf(const RollbackRequest& request) { return *RevertibleChangeOf(request.change); }

int64_t ReadRollbackSeconds(const Params& params) { return CheckedSeconds(params.Number(0)); }

CommandRecord RollbackRecord(Command command, const std::string& paramText) {
    return RecordOf(command, paramText, paramText.empty() ? "" : "SZ");
}

std::string ArmParamText(const RollbackRequest& request) {
    return "SZ**" + ToUtf8(InfoOf(request.change).name) + "%%SZ**" + request.adapter + "%%DW**" +
           std::to_string(request.seconds);
}

std::string ExtendParamText(int64_t seconds) { return "DW**" + std::to_string(seconds); }

std::string NotArmedAnswer(const std::string& reason) {
    pugi::xml_document document;
    document.append_child("Rollback").append_child("NotArmed").text().set(reason.c_str());
    return DocumentText(document);
}

std::optional<std::string> ReadNotArmed(const std::string& answer) {
    pugi::xml_document document;
    if (!document.load_string(answer.c_str())) return std::nullopt;
    const pugi::xml_node notArmed = document.child("Rollback").child("NotArmed");
    if (!notArmed) return std::nullopt;
    return std::string(notArmed.text().get());
}

}  // namespace service
