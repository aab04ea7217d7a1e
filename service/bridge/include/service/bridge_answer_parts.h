// Answers longer than one frame carries, for peers that agreed on answer-parts in their greeting
// (docs/bridge.md): the bridge sends Part messages of the answer's text, each announcing the
// whole length, then the Answer with the last piece and the return value; the client joins them
// and refuses a stream whose pieces disagree with what was announced.
#pragma once

#include <functional>
#include <string>

#include "service/bridge_protocol.h"

namespace service::bridge {

// Sends the answer's payloads in turn: the answer itself when it is at most kAnswerPartUnits long,
// else Parts of that many units (a surrogate pair never cut) and the Answer with the rest.
void SendAnswerInParts(const Message& answer, const std::function<void(const std::string& payload)>& send);

// The client's side: the parts of one answer as they arrive. Throws ProtocolError for a length
// announced above kMaxAnswerUnits, an announcement that changes, pieces that run past it or end
// short of it, and an empty piece.
class AnswerAssembly {
public:
    void Add(Message part);
    // The answer whole, with the final message's piece; the answer itself when no part came.
    Message Finish(Message answer);

private:
    uint64_t m_size = 0;  // announced by the first part
    bool m_started = false;
    std::u16string m_text;
};

}  // namespace service::bridge
