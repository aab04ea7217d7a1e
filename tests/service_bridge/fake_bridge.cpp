// A bridge that breaks the protocol in one chosen way, for the client's fault tests.
//
//   fake_bridge MODE
//
// garbage: a login banner instead of frames; refuse: refuses the greeting; version: greets with
// another protocol version; truncated, oversized, malformed, deep, out-of-order: the reply to the
// first command; silent: never answers a command; missing: ends as a shell does for a missing program;
// old: a bridge from before answers in parts, answering every command; unoffered: parts without
// having offered them; overrun, short, huge, resized: parts that lie about the answer's length
// (short announces the longest answer there may be).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "large_payloads.h"
#include "service/bridge_protocol.h"

namespace {

using namespace service::bridge;

FrameDecoder decoder;

std::optional<Message> Next() {
    for (;;) {
        if (std::optional<std::string> payload = decoder.Take()) return DecodeMessage(*payload);
        char buffer[4096];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) return std::nullopt;
        decoder.Feed(std::string_view(buffer, static_cast<size_t>(got)));
    }
}

void WriteBytes(const std::string& bytes) {
    if (write(STDOUT_FILENO, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) _exit(3);
}

void WriteMessage(const Message& message) { WriteBytes(EncodeFrame(EncodeMessage(message))); }

void Greet(int protocol, bool answerParts) {
    Message hello;
    hello.type = MessageType::Hello;
    hello.protocol = protocol;
    hello.version = "fake";
    if (answerParts) hello.capabilities = std::string(kAnswerPartsCapability);
    WriteMessage(hello);
}

void Reply(MessageType type, uint64_t id, uint64_t size, const char16_t* text) {
    Message reply;
    reply.type = type;
    reply.opened = true;
    reply.id = id;
    reply.size = size;
    reply.answer = text;
    WriteMessage(reply);
}

// What the lying modes send in reply to the request of id: parts, then the answer.
bool LieAboutParts(const std::string& mode, uint64_t id) {
    if (mode == "unoffered" || mode == "overrun") {
        Reply(MessageType::Part, id, 10, u"123456");
        Reply(MessageType::Part, id, 10, u"789012");
    } else if (mode == "short") {
        Reply(MessageType::Part, id, kMaxAnswerUnits, u"123456");
        Reply(MessageType::Answer, id, 0, u"7890");
    } else if (mode == "huge") {
        Reply(MessageType::Part, id, kMaxAnswerUnits + 1, u"123456");
    } else if (mode == "resized") {
        Reply(MessageType::Part, id, 100, u"123456");
        Reply(MessageType::Part, id, 200, u"789012");
    } else {
        return false;
    }
    return true;
}

void WaitForInputEnd() {
    while (Next()) {}
}

std::string Header(uint32_t length) {
    return {static_cast<char>(length >> 24), static_cast<char>(length >> 16), static_cast<char>(length >> 8),
            static_cast<char>(length)};
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "missing") {
        std::fputs("sh: 1: netpages-bridge: not found\n", stderr);
        return 127;
    }
    if (mode == "garbage") {
        WriteBytes("Welcome to the machine!\n");
        WaitForInputEnd();
        return 0;
    }
    if (!Next()) return 1;  // the client's greeting
    if (mode == "refuse") {
        Message refusal;
        refusal.type = MessageType::Refused;
        refusal.reason = "not today";
        WriteMessage(refusal);
        return 1;
    }
    const bool offersParts = mode == "overrun" || mode == "short" || mode == "huge" || mode == "resized";
    Greet(mode == "version" ? kProtocolVersion + 1 : kProtocolVersion, offersParts);
    if (mode == "old") {
        while (const std::optional<Message> request = Next()) {
            const MessageType type = request->type == MessageType::Open    ? MessageType::Opened
                                     : request->type == MessageType::Close ? MessageType::Closed
                                                                           : MessageType::Answer;
            Reply(type, request->id, 0, u"<Old/>");
        }
        return 0;
    }
    const std::optional<Message> request = Next();
    if (!request) return 0;
    if (LieAboutParts(mode, request->id)) {
        WaitForInputEnd();
        return 0;
    }
    if (mode == "truncated") {
        WriteBytes(Header(100) + "{\"type\":");
        return 0;
    }
    if (mode == "oversized") WriteBytes(Header(static_cast<uint32_t>(kMaxFrameBytes + 1)));
    if (mode == "malformed") WriteBytes(EncodeFrame("{\"type\":\"answer\",\"id\":\"one\"}"));
    if (mode == "deep") WriteBytes(EncodeFrame(bridge_test::DeepPayload(kMaxFrameBytes)));
    if (mode == "out-of-order") {
        Message answer;
        answer.type = MessageType::Answer;
        answer.id = request->id + 1;
        WriteMessage(answer);
    }
    WaitForInputEnd();
    return 0;
}
