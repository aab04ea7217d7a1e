/*
 * Runs one client conversation over a pair of descriptors: a greeting, then requests answered
 * strictly one after another. Bytes read go to the frame decoder, each complete payload becomes a
 * Message, and its reply is encoded, framed and written out before the next request is looked at.
 * A broken protocol and a lost output travel up as exceptions to Run, which turns them into the
 * return value and closes a service that is still open.
 */
#include "bridge_server.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "service/bridge_answer_parts.h"
#include "service/bridge_protocol.h"
#include "service/command_error.h"
#include "service/command_service.h"

namespace service::bridge {
namespace {

// A client that left in the middle of our reply: nothing more to say to it.
struct OutputGone {};

class Session {
public:
    Session(int input, int output, const BridgeIdentity& identity, std::ostream& log)
        : m_input(input), m_output(output), m_identity(identity), m_log(log) {}

    int Run() {
        try {
            Greet();
            while (std::optional<Message> request = Next()) Answer(*request);
            Finish();
            return 0;
        } catch (const ProtocolError& error) {
            Refuse(error.what());
        } catch (const OutputGone&) {
            m_log << "netpages-bridge: the client went away\n";
        }
        // Both failure paths come through here, so a service the client left open is closed as on
        // the normal path.
        Finish();
        return 1;
    }

private:
    // The next message, or none when the input ended between frames.
    std::optional<Message> Next() {
        for (;;) {
            // One read can bring several frames, so the decoder is emptied before the next read;
            // reading first could block while a request is already waiting.
            if (std::optional<std::string> payload = m_decoder.Take()) return DecodeMessage(*payload);
            char buffer[65536];
            const ssize_t got = read(m_input, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            // A read error other than an interruption counts as the end of the input. The end is
            // orderly only when no part of a frame is left over.
            if (got <= 0) {
                if (m_decoder.Partial()) throw ProtocolError("the input ended inside a frame");
                return std::nullopt;
            }
            m_decoder.Feed(std::string_view(buffer, static_cast<size_t>(got)));
        }
    }

    void Greet() {
        std::optional<Message> hello = Next();
        // An input that ends before any greeting is no violation: Run's loop then asks Next again,
        // finds the end and returns 0.
        if (!hello) return;
        if (hello->type != MessageType::Hello)
            throw ProtocolError("a " + std::string(TypeName(hello->type)) + " frame before the greeting");
        if (hello->protocol != kProtocolVersion)
            throw ProtocolError("the client speaks bridge protocol " + std::to_string(hello->protocol) +
                                "; this bridge speaks " + std::to_string(kProtocolVersion));
        Message answer;
        answer.type = MessageType::Hello;
        answer.protocol = kProtocolVersion;
        answer.version = std::string(ProgramVersion());
        // Settled before the reply is built, because the reply names this capability only to a
        // client that named it first, and WriteAnswer later relies on that agreement.
        m_answerParts = Names(hello->capabilities, kAnswerPartsCapability);
        // The rollback is this bridge's to answer whatever the client names.
        answer.capabilities = std::string(kRollbackCapability);
        if (m_answerParts) answer.capabilities += " " + std::string(kAnswerPartsCapability);
        answer.backend = m_identity.backend;
        answer.machine = m_identity.machine;
        Write(answer);
    }

    void Answer(const Message& request) {
        const bool isRequest = request.type == MessageType::Open || request.type == MessageType::Close ||
                               request.type == MessageType::Exec;
        if (!isRequest) throw ProtocolError("a " + std::string(TypeName(request.type)) + " frame where a request belongs");
        // Ids must rise strictly, though gaps are allowed. Since m_lastId starts at 0, the first
        // id must be at least 1; after request 7, both 7 and 5 are refused and 9 is accepted.
        if (request.id <= m_lastId)
            throw ProtocolError("request " + std::to_string(request.id) + " after request " + std::to_string(m_lastId));
        m_lastId = request.id;
        Message reply;
        reply.id = request.id;
        switch (request.type) {
            case MessageType::Open:
                reply.type = MessageType::Opened;
                reply.opened = InitModelInterface(CString()) != 0;
                // Set whatever InitModelInterface returned, so Finish also deinitializes after an
                // open that was answered with opened = false.
                m_opened = true;
                break;
            case MessageType::Close:
                reply.type = MessageType::Closed;
                DeinitModelInterface();
                m_opened = false;
                break;
            case MessageType::Exec: {
                reply.type = MessageType::Answer;
                // ExecCMD takes a pointer to a record it may change, while the request is const,
                // so it works on a copy.
                CommandRecord record = request.record;
                reply.returnValue = ExecCMD(&record, &reply.answer);
                // A command's answer can outgrow a frame, so it takes its own way out instead of
                // the plain Write below.
                WriteAnswer(reply);
                return;
            }
            default: break;
        }
        Write(reply);
    }

    void Write(const Message& message) { WritePayload(EncodeMessage(message)); }

    // Sends in parts when the client agreed and the answer fits that limit, otherwise in one frame
    // if it fits, otherwise replaces the answer with an error text and return value 1.
    void WriteAnswer(Message& reply) {
        const size_t length = reply.answer.str().size();
        if (m_answerParts && length <= kMaxAnswerUnits) {
            SendAnswerInParts(reply, [this](const std::string& payload) { WritePayload(payload); });
            return;
        }
        // The length counts UTF-16 units but a frame is limited in bytes, so the encoded payload
        // is measured again below. An answer already over the limit by its length is not encoded
        // at all; the empty payload marks it.
        std::string payload = length <= kMaxFrameBytes ? EncodeMessage(reply) : std::string();
        if (payload.empty() || payload.size() > kMaxFrameBytes) {
            // Too large for what this client takes: the command fails, the conversation goes on.
            const std::string carried = m_answerParts ? "at most " + std::to_string(kMaxAnswerUnits) + " characters"
                                                      : "one frame: the client takes no answer in parts";
            reply.answer = FromUtf8(ErrorText("the answer of " + std::to_string(length) +
                                              " characters is larger than the bridge carries (" + carried + ")"));
            reply.returnValue = 1;
            payload = EncodeMessage(reply);
        }
        WritePayload(payload);
    }

    // A write may accept only part of the frame: if 4 of 10 bytes go out, the next turn continues
    // at offset 4. The failure return is seen only while SIGPIPE is ignored, as main.cpp arranges;
    // by default the signal would end the process first.
    void WritePayload(const std::string& payload) {
        const std::string frame = EncodeFrame(payload);
        size_t written = 0;
        while (written < frame.size()) {
            const ssize_t wrote = write(m_output, frame.data() + written, frame.size() - written);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) throw OutputGone{};
            written += static_cast<size_t>(wrote);
        }
    }

    // The reason is logged before the write, so it is kept even if the client has gone. OutputGone
    // must be caught here: Run calls this from inside a handler, where its own neighbouring
    // handler would not catch it and Finish would be skipped.
    void Refuse(const std::string& reason) {
        m_log << "netpages-bridge: refused the client: " << reason << '\n';
        Message refusal;
        refusal.type = MessageType::Refused;
        refusal.reason = reason;
        try {
            Write(refusal);
        } catch (const OutputGone&) {
        }
    }

    void Finish() {
        if (m_opened) DeinitModelInterface();
        m_opened = false;
    }

    int m_input;
    int m_output;
    // Borrowed, like the log: both must outlive the session, which holds for a call of
    // ServeBridge.
    const BridgeIdentity& m_identity;
    std::ostream& m_log;
    FrameDecoder m_decoder;
    uint64_t m_lastId = 0;
    bool m_opened = false;
    bool m_answerParts = false;  // both sides named the capability in their greetings
};

}  // namespace

int ServeBridge(int input, int output, const BridgeIdentity& identity, std::ostream& log) {
    return Session(input, output, identity, log).Run();
}

}  // namespace service::bridge
