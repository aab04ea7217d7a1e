#include "service/bridge_backend.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <system_error>

#include "child_process.h"
#include "service/bridge_answer_parts.h"
#include "service/bridge_protocol.h"
#include "service/command_error.h"
#include "service/rollback_params.h"

namespace service {

using namespace bridge;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRetryGrowth = 16;  // the longest wait between attempts, in first waits

// Whole seconds are shown as such: 120000 ms gives "120 s", 1500 ms stays "1500 ms".
std::string DurationText(std::chrono::milliseconds time) {
    if (time.count() % 1000 == 0) return std::to_string(time.count() / 1000) + " s";
    return std::to_string(time.count()) + " ms";
}

// The first bytes of a peer that does not speak the protocol (a login banner, another program),
// shown so that the user can tell what answered.
std::string Printable(std::string_view bytes) {
    std::string text;
    // Control bytes become dots, so "SSH" followed by a carriage return and a newline shows as
    // "SSH..". Bytes from 0x80 up are kept.
    for (const char c : bytes.substr(0, 40)) text += static_cast<unsigned char>(c) >= 0x20 && c != 0x7f ? c : '.';
    return text;
}

// The person ended the wait: the connection goes, and the answer says so.
class WaitCancelled : public CommandError {
public:
    using CommandError::CommandError;
};

// Never negative, because poll takes a negative timeout as waiting forever; once the deadline has
// passed, 0 makes it look once and return.
int RemainingMilliseconds(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left);
}

}  // namespace

// One running bridge: its process, the greeting, and numbered requests with their replies.
class BridgeBackend::Connection {
public:
    // cancel: readable once the wait for an answer is to end.
    Connection(const BridgeOptions& options, int cancel)
        : m_options(options), m_cancel(cancel), m_process(options.command, options.environment) {
        const Clock::time_point deadline = Clock::now() + m_options.timeout;
        Message hello;
        hello.type = MessageType::Hello;
        hello.protocol = kProtocolVersion;
        hello.version = std::string(ProgramVersion());
        hello.capabilities = std::string(kAnswerPartsCapability);
        Send(hello, deadline);
        const Message answer = Receive(deadline, true);
        if (answer.type == MessageType::Refused) Fail("refused the connection: " + answer.reason);
        if (answer.type != MessageType::Hello) Fail("sent a " + std::string(TypeName(answer.type)) + " frame before its greeting");
        if (answer.protocol != kProtocolVersion)
            Fail("speaks bridge protocol " + std::to_string(answer.protocol) + "; this program speaks " +
                 std::to_string(kProtocolVersion));
        m_peer = {answer.version, answer.backend, answer.machine, Names(answer.capabilities, kRollbackCapability)};
        m_answerParts = Names(answer.capabilities, kAnswerPartsCapability);
        m_process.DrainErrors();
        m_process.ForgetErrors();
    }

    const BridgePeer& Peer() const { return m_peer; }

    // Sends the request and waits for its reply of the expected type, joining an answer's parts.
    // Each part gives the far side the whole time limit again: a long answer on a slow link is no
    // hung bridge.
    Message Request(Message request, MessageType expected) {
        Clock::time_point deadline = Clock::now() + m_options.timeout;
        request.id = ++m_lastId;
        Send(request, deadline);
        AnswerAssembly parts;
        for (;;) {
            Message reply = Receive(deadline, false);
            if (reply.type == MessageType::Refused) Fail("refused the request: " + reply.reason);
            const bool isPart = reply.type == MessageType::Part && m_answerParts && expected == MessageType::Answer;
            if ((reply.type != expected && !isPart) || reply.id != request.id)
                Fail("sent a frame out of order (" + std::string(TypeName(reply.type)) + " " + std::to_string(reply.id) +
                     " in reply to " + std::string(TypeName(request.type)) + " " + std::to_string(request.id) + ")");
            try {
                if (!isPart) return parts.Finish(std::move(reply));
                parts.Add(std::move(reply));
            } catch (const ProtocolError& error) {
                Fail(BrokenFrame(error, false));
            }
            deadline = Clock::now() + m_options.timeout;
        }
    }

    // Lets the bridge end at its input's end, briefly, before the process is stopped.
    void Finish() {
        // Only the writing half is closed: the far side reads the end of its input, which ends its
        // request loop, and can leave by itself.
        shutdown(m_process.Channel(), SHUT_WR);
        m_process.WaitExit(std::chrono::milliseconds(1000));
    }

private:
    [[noreturn]] void Fail(const std::string& what) { throw CommandError(m_options.peer + ": " + what); }

    [[noreturn]] void FailTimedOut() { Fail("no answer within " + DurationText(m_options.timeout)); }

    // The far side went away: say why as well as it can be told.
    [[noreturn]] void FailEnded() {
        // The channel can close a moment before the process is gone, so its exit status is given a
        // second to arrive. With ssh, status 255 then reads "ssh could not connect", followed by
        // whatever ssh wrote to standard error.
        const std::optional<int> status = m_process.WaitExit(std::chrono::milliseconds(1000));
        const std::string errors = m_process.ErrorTail();
        std::string what = "the bridge ended";
        if (status) {
            const auto meaning = m_options.exitMeanings.find(*status);
            what = meaning != m_options.exitMeanings.end() ? meaning->second
                                                           : "the bridge ended (exit status " + std::to_string(*status) + ")";
        }
        Fail(errors.empty() ? what : what + ": " + errors);
    }

    // Waits until the channel is ready, reading the child's standard error meanwhile.
    void WaitFor(short events, Clock::time_point deadline) {
        for (;;) {
            pollfd fds[3] = {{m_process.Channel(), events, 0}, {m_cancel, POLLIN, 0}, {m_process.Errors(), POLLIN, 0}};
            const int ready = poll(fds, m_process.Errors() >= 0 ? 3 : 2, RemainingMilliseconds(deadline));
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) Fail(std::string("waiting for the bridge: ") + std::strerror(errno));
            if (ready == 0) FailTimedOut();
            if (fds[1].revents) throw WaitCancelled(m_options.peer + ": the wait for the answer was cancelled");
            if (fds[2].revents) m_process.DrainErrors();
            if (fds[0].revents) return;
        }
    }

    void Send(const Message& message, Clock::time_point deadline) {
        const std::string frame = EncodeFrame(EncodeMessage(message));
        size_t sent = 0;
        while (sent < frame.size()) {
            WaitFor(POLLOUT, deadline);
            // MSG_DONTWAIT keeps a full socket from blocking past the deadline: what did not fit
            // goes out after another WaitFor. MSG_NOSIGNAL turns a vanished child into an error
            // instead of a SIGPIPE for the whole program.
            const ssize_t wrote = send(m_process.Channel(), frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (wrote > 0) sent += static_cast<size_t>(wrote);
            else if (wrote < 0 && errno != EINTR && errno != EAGAIN) FailEnded();
        }
    }

    Message Receive(Clock::time_point deadline, bool greeting) {
        for (;;) {
            try {
                // A reply may already be complete in the buffer, and then nothing more need
                // arrive, so this comes before the wait.
                if (std::optional<std::string> payload = m_decoder.Take()) return DecodeMessage(*payload);
            } catch (const ProtocolError& error) {
                Fail(BrokenFrame(error, greeting));
            }
            WaitFor(POLLIN, deadline);
            char buffer[65536];
            const ssize_t got = recv(m_process.Channel(), buffer, sizeof buffer, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
                if (m_decoder.Partial()) Fail("sent a truncated frame before the connection ended");
                FailEnded();
            }
            // Only EINTR and EAGAIN are left at this point, and both mean wait again.
            if (got <= 0) continue;
            // Kept before Feed, which may throw on these very bytes and leave BrokenFrame to show
            // them. Each read adds at most 40 bytes while fewer than 40 are held, so the string
            // stops at 79; Printable cuts it to 40.
            if (greeting && m_firstBytes.size() < 40) m_firstBytes.append(buffer, static_cast<size_t>(std::min<ssize_t>(got, 40)));
            try {
                m_decoder.Feed(std::string_view(buffer, static_cast<size_t>(got)));
            } catch (const ProtocolError& error) {
                Fail(BrokenFrame(error, greeting));
            }
        }
    }

    std::string BrokenFrame(const ProtocolError& error, bool greeting) const {
        if (greeting)
            return "does not speak the bridge protocol (" + std::string(error.what()) + ", starting \"" +
                   Printable(m_firstBytes) + "\")";
        return "sent a bad frame: " + std::string(error.what());
    }

    const BridgeOptions& m_options;
    int m_cancel;
    ChildProcess m_process;
    FrameDecoder m_decoder;
    BridgePeer m_peer;
    std::string m_firstBytes;
    uint64_t m_lastId = 0;
    bool m_answerParts = false;  // the bridge named the capability in its greeting
};

BridgeBackend::BridgeBackend(BridgeOptions options)
    : m_options(std::move(options)), m_retryDelay(m_options.firstRetry), m_cancel(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (m_cancel < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

BridgeBackend::~BridgeBackend() {
    m_connection.reset();
    close(m_cancel);
}

bool BridgeBackend::Cancellable() const { return true; }

void BridgeBackend::Cancel() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t wrote = write(m_cancel, &one, sizeof one);
}

// A cancel meant for an earlier command, which had answered by then, is forgotten.
void BridgeBackend::ForgetCancel() {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = read(m_cancel, &count, sizeof count);
}

BridgeBackend::Connection& BridgeBackend::Connected() {
    if (m_connection) return *m_connection;
    // An unreachable machine or a dismissed authorization would otherwise cost every command
    // the whole wait (or another dialog) again.
    if (Clock::now() < m_retryAt) throw CommandError(m_connectFailure);
    try {
        Connect();
    } catch (const WaitCancelled&) {
        // The person ended it (a password dialog dismissed by the cancel): no reason to wait
        // before the next attempt.
        m_connection.reset();
        throw;
    } catch (const std::exception& error) {
        m_connection.reset();
        m_connectFailure = error.what();
        m_retryAt = Clock::now() + m_retryDelay;
        m_retryDelay = std::min(2 * m_retryDelay, kRetryGrowth * m_options.firstRetry);
        throw;
    }
    m_retryDelay = m_options.firstRetry;
    return *m_connection;
}

void BridgeBackend::Connect() {
    try {
        m_connection = std::make_unique<Connection>(m_options, m_cancel);
    } catch (const std::system_error& error) {
        throw CommandError(m_options.peer + ": the bridge could not be started: " + error.what());
    }
    m_peer = m_connection->Peer();
    if (m_opened) OpenFarSide(*m_connection);  // the pages opened the service before the loss
}

bool BridgeBackend::OpenFarSide(Connection& connection) {
    Message open;
    open.type = MessageType::Open;
    return connection.Request(open, MessageType::Opened).opened;
}

// Ends the connection after any failed exchange, because a reply that comes too late would
// otherwise be read as the answer to the next request.
void BridgeBackend::Drop(const std::string& failure) {
    m_lastFailure = failure;
    m_connection.reset();
    m_peer = {};
}

bool BridgeBackend::Open() {
    try {
        Connection& connection = Connected();
        // Set after Connected(), so that on a first open Connect does not already open the far
        // side, which the next line does.
        m_opened = true;
        return OpenFarSide(connection);
    } catch (const std::exception& error) {
        m_opened = true;  // the next connection opens the far side
        Drop(error.what());
        return false;
    }
}

void BridgeBackend::Close() {
    // Cleared even without a connection, so that a later one does not open a service the pages
    // have closed.
    m_opened = false;
    if (!m_connection) return;
    try {
        Message close;
        close.type = MessageType::Close;
        m_connection->Request(close, MessageType::Closed);
        m_connection->Finish();
    } catch (const std::exception& error) {
        m_lastFailure = error.what();
    }
    m_connection.reset();
    m_peer = {};
}

int BridgeBackend::Execute(const CommandRecord& record, CString& answer) {
    ForgetCancel();
    try {
        Message exec;
        exec.type = MessageType::Exec;
        exec.record = record;
        Connection& connection = Connected();
        if (!connection.Peer().rollback && record.CommandName == CString(InfoOf(Command::ArmRollback).name)) {
            answer += FromUtf8(NotArmedAnswer(m_options.peer + " runs a bridge that cannot arm a rollback"));
            return 0;
        }
        const Message reply = connection.Request(exec, MessageType::Answer);
        answer += reply.answer;
        return reply.returnValue;
    } catch (const WaitCancelled& cancelled) {
        // The far side was reached: the command failed, the machine is not unreachable.
        Drop(cancelled.what());
        answer += FromUtf8(ErrorText(cancelled.what()));
        return 1;
    } catch (const std::exception& error) {
        Drop(error.what());
        answer += FromUtf8(ErrorText(error.what()));
        return kUnreachableReturn;
    }
}

}  // namespace service
