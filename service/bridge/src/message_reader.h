// Reads a frame's JSON into the fields a message can have while it is parsed, and refuses every
// other shape before it takes memory: one object of texts, numbers and truth values, of which one
// named field is such an object in turn (an exec's record). Fields of other names are passed
// over, not kept, so that reading a frame takes a few times its length at most, however the frame
// is made.
#pragma once

#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

namespace service::bridge {

struct MessageShape {
    std::span<const std::string_view> fields;        // the names a message's fields may have
    std::string_view nested;                         // the one of them that holds an object
    std::span<const std::string_view> nestedFields;  // the names that object's fields may have
};

// The payload's fields of the shape's names, as an object with the nested one in it. Throws
// ProtocolError for a payload that is not JSON, not an object, nested otherwise than the shape
// says, or names one of the shape's fields twice.
nlohmann::json ReadMessageFields(std::string_view payload, const MessageShape& shape);

}  // namespace service::bridge
