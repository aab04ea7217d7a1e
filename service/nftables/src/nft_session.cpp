#include "nft_session.h"

#include <nftables/libnftables.h>

#include "service/change_authorization.h"
#include "service/command_error.h"

namespace service::nftables {

namespace {

nft_ctx* NewContext(unsigned outputFlags) {
    nft_ctx* context = nft_ctx_new(NFT_CTX_DEFAULT);
    if (!context) throw CommandError("libnftables cannot make a context");
    nft_ctx_output_set_flags(context, outputFlags);
    nft_ctx_buffer_output(context);
    nft_ctx_buffer_error(context);
    return context;
}

struct Outcome {
    bool ok;
    std::string output;
    std::string errors;
};

constexpr const char* kNoRight = "the ruleset is read and changed only with the right to administer the network (CAP_NET_ADMIN)";

bool Permitted() {
    try {
        return HoldsNetworkAdminRight();
    } catch (const std::exception&) {
        return false;
    }
}

// Runs one buffer and takes both buffered outputs, which rewinds them for the next run.
Outcome RunBuffer(nft_ctx* context, const std::string& commands) {
    // Refused by the kernel, libnftables writes "Operation not permitted (you must be root)" to
    // the host's standard error, past its error buffer: a caller without the right never asks.
    if (!Permitted()) return {false, "", kNoRight};
    const bool ok = nft_run_cmd_from_buffer(context, commands.c_str()) == 0;
    const char* output = nft_ctx_get_output_buffer(context);
    const char* errors = nft_ctx_get_error_buffer(context);
    return {ok, output ? output : "", errors ? errors : ""};
}

CommandError Refusal(std::string errors) {
    while (!errors.empty() && errors.back() == '\n') errors.pop_back();
    return CommandError(errors.empty() ? "nftables refused the command" : "nftables: " + errors);
}

}  // namespace

void RequireRulesetRight() {
    if (!Permitted()) throw Refusal(kNoRight);
}

NftSession::NftSession() : m_context(NewContext(0)), m_listContext(nullptr) {
    try {
        m_listContext = NewContext(NFT_CTX_OUTPUT_JSON);
    } catch (...) {
        nft_ctx_free(m_context);
        throw;
    }
}

NftSession::~NftSession() {
    nft_ctx_free(m_context);
    nft_ctx_free(m_listContext);
}

void NftSession::Run(const std::string& commands) {
    const Outcome outcome = RunBuffer(m_context, commands);
    if (!outcome.ok) throw Refusal(outcome.errors);
}

nlohmann::json NftSession::List(const std::string& command) {
    const Outcome outcome = RunBuffer(m_listContext, command);
    if (!outcome.ok) throw Refusal(outcome.errors);
    try {
        return nlohmann::json::parse(outcome.output);
    } catch (const nlohmann::json::exception& error) {
        throw CommandError(std::string("nftables listed no JSON: ") + error.what());
    }
}

}  // namespace service::nftables
