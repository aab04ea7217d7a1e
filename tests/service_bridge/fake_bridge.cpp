// A bridge that breaks the protocol in one chosen way, for the client's fault tests.
//
//   fake_bridge MODE
//
// garbage: a login banner instead of frames; refuse: refuses the greeting; version: greets with
// another protocol version; truncated, oversized, malformed, deep, out-of-order: the reply to the
// first command; silent: never answers a command; missing: ends as a shell does for a missing program.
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

void Greet(int protocol) {
    Message hello;
    hello.type = MessageType::Hello;
    hello.protocol = protocol;
    hello.version = "fake";
    WriteMessage(hello);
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
    Greet(mode == "version" ? kProtocolVersion + 1 : kProtocolVersion);
    const std::optional<Message> request = Next();
    if (!request) return 0;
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
