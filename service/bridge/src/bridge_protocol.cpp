#include "service/bridge_protocol.h"

#include <array>
#include <limits>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "message_reader.h"

namespace service::bridge {
namespace {

using nlohmann::json;

constexpr std::array<std::pair<MessageType, std::string_view>, 9> kTypeNames{{
    {MessageType::Hello, "hello"},
    {MessageType::Refused, "refused"},
    {MessageType::Open, "open"},
    {MessageType::Opened, "opened"},
    {MessageType::Close, "close"},
    {MessageType::Closed, "closed"},
    {MessageType::Exec, "exec"},
    {MessageType::Answer, "answer"},
    {MessageType::Part, "part"},
}};

// The record's fields by name, in record order; Number follows.
struct TextField {
    const char* name;
    // A pointer to member lets RecordJson and RecordOf walk one table. The name beside it is what
    // travels, so changing it breaks the exchange with a peer that has the old one.
    CString CommandRecord::*field;
};
constexpr std::array<TextField, 9> kRecordTexts{{
    {"CommandNumber", &CommandRecord::CommandNumber},
    {"FunctionModule", &CommandRecord::FunctionModule},
    {"Category", &CommandRecord::Category},
    {"CommandName", &CommandRecord::CommandName},
    {"Spare1", &CommandRecord::Spare1},
    {"CommandTag", &CommandRecord::CommandTag},
    {"ParamText", &CommandRecord::ParamText},
    {"TypeText", &CommandRecord::TypeText},
    {"Spare2", &CommandRecord::Spare2},
}};
constexpr const char* kRecordNumber = "Number";
constexpr const char* kRecordField = "record";

// What a frame may hold: every field of every message, and the record's fields in an exec's.
constexpr std::array<std::string_view, 13> kMessageFields{
    "type",   "id",       "protocol", "version", "capabilities", "backend", "machine",
    "reason", "opened", kRecordField, "return",  "answer",       "size"};
constexpr std::array<std::string_view, kRecordTexts.size() + 1> kRecordFields = [] {
    std::array<std::string_view, kRecordTexts.size() + 1> names{};
    for (size_t i = 0; i < kRecordTexts.size(); ++i) names[i] = kRecordTexts[i].name;
    names.back() = kRecordNumber;
    return names;
}();
constexpr MessageShape kMessageShape{kMessageFields, kRecordField, kRecordFields};

// Most significant byte first: a header of zeros ending in 0x01 0x02 gives 1 * 256 + 2 = 258. The
// caller must have kFrameHeaderBytes bytes at hand. The unsigned cast stops a byte from 0x80 up
// being sign-extended over the higher bits.
uint32_t HeaderLength(std::string_view bytes) {
    uint32_t length = 0;
    for (size_t i = 0; i < kFrameHeaderBytes; ++i) length = (length << 8) | static_cast<unsigned char>(bytes[i]);
    return length;
}

json RecordJson(const CommandRecord& record) {
    json fields = json::object();
    for (const TextField& text : kRecordTexts) fields[text.name] = ToUtf8(record.*text.field);
    fields[kRecordNumber] = record.Number;
    return fields;
}

const json& Field(const json& object, const char* name, json::value_t kind) {
    const auto found = object.find(name);
    // The parser stores 5 as unsigned and -5 as a signed integer, so a request for an integer
    // accepts both kinds. A number such as 5.0 is a float and is refused.
    const bool fits = found != object.end() &&
                      (found->type() == kind ||
                       (kind == json::value_t::number_integer && found->type() == json::value_t::number_unsigned));
    if (!fits) throw ProtocolError(std::string("field \"") + name + "\" is missing or of the wrong type");
    return *found;
}

const std::string& TextOf(const json& object, const char* name) {
    return Field(object, name, json::value_t::string).get_ref<const std::string&>();
}

template <class Integer>
Integer IntegerOf(const json& object, const char* name) {
    const json& value = Field(object, name, json::value_t::number_integer);
    // Each kind is compared in its own width, before the narrowing get below could change the
    // value. For int, 2147483648 fails the unsigned test; for uint64_t, -1 fails the signed one
    // for being below 0.
    if (value.is_number_unsigned() ? value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<Integer>::max())
                                   : value.get<int64_t>() < static_cast<int64_t>(std::numeric_limits<Integer>::min()) ||
                                         value.get<int64_t>() > static_cast<int64_t>(std::numeric_limits<Integer>::max()))
        throw ProtocolError(std::string("field \"") + name + "\" is out of range");
    return value.get<Integer>();
}

CommandRecord RecordOf(const json& object) {
    const json& fields = Field(object, kRecordField, json::value_t::object);
    CommandRecord record;
    for (const TextField& text : kRecordTexts) record.*text.field = FromUtf8(TextOf(fields, text.name));
    record.Number = IntegerOf<int32_t>(fields, kRecordNumber);
    return record;
}

MessageType TypeOf(const std::string& name) {
    for (const auto& [type, text] : kTypeNames) {
        if (text == name) return type;
    }
    throw ProtocolError("unknown message type \"" + name + "\"");
}

// A greeting and a refusal concern the whole conversation and not one request, so neither is
// numbered.
bool CarriesId(MessageType type) { return type != MessageType::Hello && type != MessageType::Refused; }

}  // namespace

std::string_view ProgramVersion() { return NETPAGES_VERSION; }

bool Names(std::string_view capabilities, std::string_view capability) {
    while (!capabilities.empty()) {
        const size_t blank = capabilities.find(' ');
        if (capabilities.substr(0, blank) == capability) return true;
        capabilities.remove_prefix(blank == std::string_view::npos ? capabilities.size() : blank + 1);
    }
    return false;
}

std::string EncodeFrame(std::string_view payload) {
    // The same limits as in CheckHeader, so that a frame the other side would reject is stopped
    // before it is sent.
    if (payload.empty() || payload.size() > kMaxFrameBytes)
        throw ProtocolError("a frame of " + std::to_string(payload.size()) + " bytes cannot be sent (1 to " +
                            std::to_string(kMaxFrameBytes) + ")");
    std::string frame(kFrameHeaderBytes, '\0');
    const auto length = static_cast<uint32_t>(payload.size());
    // The highest byte is written first, to match HeaderLength: a length of 258 ends in the bytes
    // 1 and 2.
    for (size_t i = 0; i < kFrameHeaderBytes; ++i)
        frame[i] = static_cast<char>((length >> (8 * (kFrameHeaderBytes - 1 - i))) & 0xff);
    frame.append(payload);
    return frame;
}

void FrameDecoder::Feed(std::string_view bytes) {
    m_buffer.append(bytes);
    // Checked as soon as the header is complete, so an excessive length is refused without first
    // collecting that many bytes.
    CheckHeader();
}

// Looks only at the frame at the front of the buffer; Take calls it again once the next frame has
// moved there.
void FrameDecoder::CheckHeader() const {
    if (m_buffer.size() < kFrameHeaderBytes) return;
    const uint32_t length = HeaderLength(m_buffer);
    if (length == 0) throw ProtocolError("an empty frame");
    if (length > kMaxFrameBytes)
        throw ProtocolError("a frame of " + std::to_string(length) + " bytes (at most " + std::to_string(kMaxFrameBytes) +
                            ")");
}

// Gives nothing until the front frame is complete. Bytes behind it stay buffered, so a caller can
// go on taking frames before it reads more.
std::optional<std::string> FrameDecoder::Take() {
    if (m_buffer.size() < kFrameHeaderBytes) return std::nullopt;
    const size_t length = HeaderLength(m_buffer);
    if (m_buffer.size() < kFrameHeaderBytes + length) return std::nullopt;
    std::string payload = m_buffer.substr(kFrameHeaderBytes, length);
    m_buffer.erase(0, kFrameHeaderBytes + length);
    CheckHeader();
    return payload;
}

std::string_view TypeName(MessageType type) {
    for (const auto& [known, text] : kTypeNames) {
        if (known == type) return text;
    }
    return "?";
}

std::string EncodeMessage(const Message& message) {
    json object = {{"type", TypeName(message.type)}};
    if (CarriesId(message.type)) object["id"] = message.id;
    switch (message.type) {
        case MessageType::Hello:
            object["protocol"] = message.protocol;
            object["version"] = message.version;
            if (!message.capabilities.empty()) object["capabilities"] = message.capabilities;
            if (!message.backend.empty()) object["backend"] = message.backend;
            if (!message.machine.empty()) object["machine"] = message.machine;
            break;
        case MessageType::Refused: object["reason"] = message.reason; break;
        case MessageType::Opened: object["opened"] = message.opened; break;
        case MessageType::Exec: object[kRecordField] = RecordJson(message.record); break;
        case MessageType::Answer:
            object["return"] = message.returnValue;
            object["answer"] = ToUtf8(message.answer);
            break;
        case MessageType::Part:
            object["size"] = message.size;
            object["answer"] = ToUtf8(message.answer);
            break;
        case MessageType::Open:
        case MessageType::Close:
        case MessageType::Closed: break;
    }
    return object.dump();
}

Message DecodeMessage(std::string_view payload) {
    const json object = ReadMessageFields(payload, kMessageShape);
    Message message;
    message.type = TypeOf(TextOf(object, "type"));
    if (CarriesId(message.type)) message.id = IntegerOf<uint64_t>(object, "id");
    switch (message.type) {
        case MessageType::Hello:
            message.protocol = IntegerOf<int>(object, "protocol");
            message.version = TextOf(object, "version");
            if (object.contains("capabilities")) message.capabilities = TextOf(object, "capabilities");
            if (object.contains("backend")) message.backend = TextOf(object, "backend");
            if (object.contains("machine")) message.machine = TextOf(object, "machine");
            break;
        case MessageType::Refused: message.reason = TextOf(object, "reason"); break;
        case MessageType::Opened: message.opened = Field(object, "opened", json::value_t::boolean).get<bool>(); break;
        case MessageType::Exec: message.record = RecordOf(object); break;
        case MessageType::Answer:
            message.returnValue = IntegerOf<int>(object, "return");
            message.answer = FromUtf8(TextOf(object, "answer"));
            break;
        case MessageType::Part:
            message.size = IntegerOf<uint64_t>(object, "size");
            message.answer = FromUtf8(TextOf(object, "answer"));
            break;
        case MessageType::Open:
        case MessageType::Close:
        case MessageType::Closed: break;
    }
    return message;
}

}  // namespace service::bridge
