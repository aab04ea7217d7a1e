#include "service/bridge_answer_parts.h"

#include <string_view>
#include <utility>

namespace service::bridge {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

std::string Units(uint64_t count) { return std::to_string(count) + " characters"; }

}  // namespace

void SendAnswerInParts(const Message& answer, const std::function<void(const std::string& payload)>& send) {
    const std::u16string_view text = answer.answer.str();
    if (text.size() <= kAnswerPartUnits) {
        send(EncodeMessage(answer));
        return;
    }
    Message part;
    part.type = MessageType::Part;
    part.id = answer.id;
    part.size = text.size();
    size_t at = 0;
    for (;;) {
        size_t length = std::min(kAnswerPartUnits, text.size() - at);
        if (at + length == text.size()) break;
        if (IsHighSurrogate(text[at + length - 1])) --length;  // its pair goes with it into the next
        part.answer = CString(text.substr(at, length));
        send(EncodeMessage(part));
        at += length;
    }
    Message last = answer;
    last.answer = CString(text.substr(at));
    send(EncodeMessage(last));
}

void AnswerAssembly::Add(Message part) {
    if (part.size > kMaxAnswerUnits)
        throw ProtocolError("an answer of " + Units(part.size) + " announced (at most " + Units(kMaxAnswerUnits) + ")");
    if (m_started && part.size != m_size)
        throw ProtocolError("an answer announced as " + Units(m_size) + ", then as " + Units(part.size));
    if (part.answer.IsEmpty()) throw ProtocolError("an empty part of an answer");
    if (m_text.size() + part.answer.str().size() >= part.size)  // the Answer brings the last piece
        throw ProtocolError("parts of " + Units(m_text.size() + part.answer.str().size()) +
                            " of an answer announced as " + Units(part.size));
    if (!m_started) {
        // One allocation of the whole: the pages of it that no part fills are never touched, so
        // a length announced and never sent costs no memory.
        m_text.reserve(part.size);
        m_size = part.size;
        m_started = true;
    }
    m_text += part.answer.str();
}

Message AnswerAssembly::Finish(Message answer) {
    if (!m_started) return answer;
    const uint64_t length = m_text.size() + answer.answer.str().size();
    if (length != m_size)
        throw ProtocolError("an answer of " + Units(length) + " where " + Units(m_size) + " were announced");
    m_text += answer.answer.str();
    answer.answer = CString(std::move(m_text));
    m_text = {};
    m_started = false;
    return answer;
}

}  // namespace service::bridge
