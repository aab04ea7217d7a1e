#include "message_reader.h"

#include <algorithm>
#include <string>

#include "service/bridge_protocol.h"

namespace service::bridge {
namespace {

using nlohmann::json;

constexpr const char* kNotAnObject = "a frame that is not a JSON object";

// The parser's events, taken as they come; nothing is built for a value that is refused or passed
// over, and a refusal ends the parse at once.
class MessageReader final : public nlohmann::json_sax<json> {
public:
    explicit MessageReader(const MessageShape& shape) : m_shape(shape) {}

    json Take() { return std::move(m_message); }

    bool null() override { return Value(nullptr); }
    bool boolean(bool value) override { return Value(value); }
    bool number_integer(number_integer_t value) override { return Value(value); }
    bool number_unsigned(number_unsigned_t value) override { return Value(value); }
    bool number_float(number_float_t value, const string_t&) override { return Value(value); }
    bool string(string_t& value) override { return Value(std::move(value)); }
    bool binary(binary_t&) override { throw ProtocolError(kNotAnObject); }

    bool start_object(std::size_t) override {
        if (m_depth == 0) {
            m_message = json::object();
            m_into = &m_message;
        } else if (m_depth == 1 && m_kept && m_key == m_shape.nested) {
            m_into = &((*m_into)[m_key] = json::object());
        } else {
            throw Unexpected("an object");
        }
        ++m_depth;
        return true;
    }

    bool key(string_t& name) override {
        const std::span<const std::string_view> names = m_depth == 1 ? m_shape.fields : m_shape.nestedFields;
        m_kept = std::find(names.begin(), names.end(), name) != names.end();
        if (m_kept && m_into->contains(name)) throw ProtocolError("field \"" + name + "\" appears twice");
        m_key.swap(name);
        return true;
    }

    bool end_object() override {
        if (--m_depth == 1) m_into = &m_message;
        return true;
    }

    bool start_array(std::size_t) override { throw Unexpected("an array"); }
    bool end_array() override { return false; }  // no array is ever started

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        throw ProtocolError("a frame that is not JSON (at byte " + std::to_string(position) + ")");
    }

private:
    template <class Scalar>
    bool Value(Scalar&& value) {
        if (m_depth == 0) throw ProtocolError(kNotAnObject);
        if (m_kept) (*m_into)[m_key] = std::forward<Scalar>(value);
        return true;
    }

    ProtocolError Unexpected(const char* what) const {
        if (m_depth == 0) return ProtocolError(kNotAnObject);
        return ProtocolError("field \"" + m_key + "\" holds " + what + ", which no message has");
    }

    const MessageShape& m_shape;
    json m_message;
    json* m_into = nullptr;  // the object the next field goes into
    size_t m_depth = 0;      // of the objects open
    std::string m_key;       // the name of the field whose value comes next
    bool m_kept = false;     // whether that name is the shape's
};

}  // namespace

json ReadMessageFields(std::string_view payload, const MessageShape& shape) {
    MessageReader reader(shape);
    if (!json::sax_parse(payload.begin(), payload.end(), &reader)) throw ProtocolError(kNotAnObject);
    return reader.Take();
}

}  // namespace service::bridge
