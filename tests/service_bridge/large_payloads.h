// Payloads of about a given length that a peer could send to make the other side hold memory:
// deep nesting, a long answer (a valid message) and many fields of names no message has.
#pragma once

#include <string>

namespace bridge_test {

inline const std::string kAnswerStart = "{\"type\":\"answer\",\"id\":1,\"return\":0,\"answer\":";

// An answer with an extra field of arrays nested as deep as the length allows, never closed: a
// parser finds the fault only at the end.
inline std::string DeepPayload(size_t bytes) {
    const std::string start = kAnswerStart + "\"\",\"extra\":";
    return start + std::string(bytes - start.size(), '[');
}

// A valid answer whose text fills the length.
inline std::string LongAnswerPayload(size_t bytes) {
    return kAnswerStart + "\"" + std::string(bytes - kAnswerStart.size() - 2, 'x') + "\"}";
}

// An answer followed by as many short fields of distinct unknown names as the length allows.
inline std::string ManyFieldsPayload(size_t bytes) {
    std::string payload = kAnswerStart + "\"\"";
    for (size_t field = 0; payload.size() + 16 < bytes; ++field) payload += ",\"f" + std::to_string(field) + "\":0";
    return payload + "}";
}

}  // namespace bridge_test
