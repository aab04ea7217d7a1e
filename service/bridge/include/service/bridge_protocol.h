// The bridge's wire protocol (docs/bridge.md): frames of a four-byte big-endian length and that
// many bytes of a JSON message. The client greets, the bridge greets back with its versions, then
// every request gets one reply carrying its number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "service/command_record.h"

namespace service::bridge {

inline constexpr int kProtocolVersion = 1;
// Large enough for most answers whole and for a piece of any answer (answer-parts), small enough
// that a garbled length cannot make either side hold gigabytes.
inline constexpr size_t kMaxFrameBytes = 16 * 1024 * 1024;
inline constexpr size_t kFrameHeaderBytes = 4;
// What a bridge greets with beyond the protocol: it answers the rollback of a change a person is
// asked to keep (ARMROLLBACK and the commands after it). An older bridge does not say so.
inline constexpr std::string_view kRollbackCapability = "rollback";

// Named in the greeting by a side that speaks it; used only when both sides name it. A bridge
// without it (older ones) sends every answer in one frame, so larger answers fail there.
inline constexpr std::string_view kAnswerPartsCapability = "answer-parts";
// An answer longer than this many UTF-16 units goes out in parts of at most this many, each a frame
// of at most six bytes a unit (a control character escaped as \u0001): well within one frame.
inline constexpr size_t kAnswerPartUnits = 1024 * 1024;
// The longest answer in parts, in UTF-16 units (512 MiB of the module's text, the listing of about
// a million sockets): the most that an announcement of a peer can make the other side hold.
inline constexpr uint64_t kMaxAnswerUnits = 256 * 1024 * 1024;

// The version of netpages that this bridge or client was built from.
std::string_view ProgramVersion();

// A peer that broke the protocol: a malformed, oversized or out-of-order frame, another version.
class ProtocolError : public std::runtime_error {
public:
    explicit ProtocolError(const std::string& text) : std::runtime_error(text) {}
};

// The frame that carries payload; throws ProtocolError when it is empty or too large.
std::string EncodeFrame(std::string_view payload);

// Cuts a byte stream into frame payloads. Throws ProtocolError as soon as a header announces an
// empty or oversized frame, before its bytes arrive.
class FrameDecoder {
public:
    void Feed(std::string_view bytes);
    // The next whole payload, if one has arrived.
    std::optional<std::string> Take();
    // Whether bytes of an unfinished frame are held (the stream ending now truncates a frame).
    bool Partial() const { return !m_buffer.empty(); }

private:
    void CheckHeader() const;

    std::string m_buffer;
};

enum class MessageType {
    Hello,    // both ways, first: protocol and program version; the bridge adds backend and machine
    Refused,  // the bridge ends the conversation: reason
    Open,     // InitModelInterface on the far side -> Opened
    Opened,
    Close,    // DeinitModelInterface on the far side -> Closed
    Closed,
    Exec,     // ExecCMD with the record -> Answer, or Parts then Answer
    Answer,
    Part,     // a piece of a long answer, before the Answer with the last piece (answer-parts)
};

struct Message {
    MessageType type = MessageType::Hello;
    uint64_t id = 0;            // every message but Hello and Refused; a reply carries its request's
    int protocol = 0;           // Hello
    std::string version;        // Hello
    // Hello: names separated by blanks (one text on the wire: a client of protocol 1 that knows none
    // passes over a text field, where an array would break its greeting); the bridge's: those it
    // uses with this client.
    std::string capabilities;
    std::string backend;        // Hello from the bridge: the backend that answers there
    std::string machine;        // Hello from the bridge: the host name of its machine
    std::string reason;         // Refused
    bool opened = false;        // Opened
    CommandRecord record;       // Exec
    int returnValue = 0;        // Answer: ExecCMD's return value on the far side
    CString answer;             // Answer, Part: the text or its piece
    uint64_t size = 0;          // Part: the whole answer's length in UTF-16 units
};

// Whether the blank-separated list names capability.
bool Names(std::string_view capabilities, std::string_view capability);

std::string_view TypeName(MessageType type);
std::string EncodeMessage(const Message& message);
// Throws ProtocolError for a payload that is not one well-formed message.
Message DecodeMessage(std::string_view payload);

}  // namespace service::bridge
