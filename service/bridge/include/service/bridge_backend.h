// The backend that hands every record to a netpages-bridge process and gives back its answer:
// the bridge runs on another machine behind ssh, as root behind pkexec, or as a plain child. The
// protocol is in docs/bridge.md.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "service/backend_interface.h"

namespace service {

struct BridgeOptions {
    // The program that ends up running netpages-bridge, and its arguments; never a shell string.
    std::vector<std::string> command;
    // Set in the program's environment on top of this process's.
    std::vector<std::pair<std::string, std::string>> environment;
    // Names the far side in error texts: "admin@db1", "root through pkexec".
    std::string peer;
    // What an exit status of the program means when it ends before greeting (ssh's 255, a remote
    // shell's 127 for a missing bridge).
    std::map<int, std::string> exitMeanings;
    // How long one command, the greeting included, may take before the connection is given up.
    std::chrono::milliseconds timeout{15000};
    // After a connection could not be made, commands answer its failure at once for this long;
    // each further failed attempt doubles the wait, up to 16 times this.
    std::chrono::milliseconds firstRetry{2000};
};

// What the far side said of itself in its greeting.
struct BridgePeer {
    std::string version;  // netpages version of the bridge
    std::string backend;  // the backend that answers there
    std::string machine;  // its host name
    bool rollback = false;  // it answers the rollback of a change (older bridges do not)
};

class BridgeBackend : public Backend {
public:
    explicit BridgeBackend(BridgeOptions options);
    ~BridgeBackend() override;

    // Connects (when not connected) and opens the far side's service; false when either fails.
    bool Open() override;
    void Close() override;
    // Connects first when there is no connection (the first command, or the one after a loss).
    // A failure of the connection answers an error text with kUnreachableReturn and drops the
    // connection; the next command connects afresh, unless connecting failed a moment ago
    // (BridgeOptions::firstRetry). ARMROLLBACK to a bridge that does not answer it is answered here:
    // no rollback is armed, so the change is made without a question.
    int Execute(const CommandRecord& record, CString& answer) override;
    // Ends the connection's child (ssh, pkexec, the bridge): a frame the far side has not
    // received whole is never run there; one it has begun it runs to its end. The command
    // answers that the wait was cancelled (1); the next command connects afresh.
    bool Cancellable() const override;
    void Cancel() override;

    // The greeting of the present connection (empty while there is none).
    const BridgePeer& Peer() const { return m_peer; }
    // The last connection failure ("" when none).
    const std::string& LastFailure() const { return m_lastFailure; }

private:
    class Connection;

    // The connection, made when there is none.
    Connection& Connected();
    void Connect();
    bool OpenFarSide(Connection& connection);
    void Drop(const std::string& failure);
    void ForgetCancel();

    BridgeOptions m_options;
    std::unique_ptr<Connection> m_connection;
    BridgePeer m_peer;
    std::string m_lastFailure;
    bool m_opened = false;  // the pages opened the service: a new connection opens the far side too
    std::chrono::steady_clock::time_point m_retryAt;  // no new connection before then
    std::chrono::milliseconds m_retryDelay;
    std::string m_connectFailure;  // of the latest attempt that failed
    int m_cancel;                  // an eventfd that Cancel makes readable
};

}  // namespace service
