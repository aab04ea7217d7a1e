// A libnftables context: command buffers run as one atomic transaction each, listings read as
// JSON. Errors come back as nftables' own diagnostic text.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

struct nft_ctx;

namespace service::nftables {

// Throws CommandError, as a refused run does, unless this thread may change the ruleset: asked
// before a change takes locks that a caller without the right cannot have.
void RequireRulesetRight();

class NftSession {
public:
    // Throws CommandError when libnftables cannot make a context.
    NftSession();
    ~NftSession();
    NftSession(const NftSession&) = delete;
    NftSession& operator=(const NftSession&) = delete;

    // Runs the commands as one transaction: all take effect or none. Throws CommandError with
    // nftables' diagnostic.
    void Run(const std::string& commands);
    // The JSON output of a listing command ("list tables inet"); throws CommandError.
    nlohmann::json List(const std::string& command);

private:
    nft_ctx* m_context;
    nft_ctx* m_listContext;
};

}  // namespace service::nftables
