// The far side: a whole conversation answered through the command service, and a client that
// breaks the protocol refused with the reason and the conversation ended.
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "service/bridge_answer_parts.h"
#include "service/bridge_protocol.h"
#include "bridge_server.h"
#include "large_payloads.h"
#include "service/backend.h"
#include "service/script_backend.h"
#include "test_records.h"

namespace service::bridge {
namespace {

// Plays the client against ServeBridge over a socket pair in a single thread. The helpers build
// the client's frames, Serve writes them all at once, ends the input, lets the bridge run to its
// end and only then decodes the replies. The bridge answers through the process-wide backend, so
// the fixture installs a scripted one before each test and removes it afterwards. A conversation
// that keeps the protocol ends with status 0; one that breaks it ends with status 1 and a Refused
// message as the last reply.
std::string Frame(const Message& message) { return EncodeFrame(EncodeMessage(message)); }

std::string Hello(int protocol = kProtocolVersion, const std::string& capabilities = "") {
    Message hello;
    hello.type = MessageType::Hello;
    hello.protocol = protocol;
    hello.version = "test";
    hello.capabilities = capabilities;
    return Frame(hello);
}

std::string Request(MessageType type, uint64_t id, Command command = Command::GetDnsInfo) {
    Message request;
    request.type = type;
    request.id = id;
    request.record = test::PageRecord(command);
    return Frame(request);
}

// The status starts at -1, which is neither of the results the tests expect, so a value that was
// never set cannot pass.
struct Conversation {
    int status = -1;
    std::vector<Message> replies;
    std::string log;
};

// Sends the client's bytes, ends its input and collects what the bridge answered.
Conversation Serve(const std::string& clientBytes) {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    EXPECT_EQ(write(ends[0], clientBytes.data(), clientBytes.size()), static_cast<ssize_t>(clientBytes.size()));
    shutdown(ends[0], SHUT_WR);
    std::ostringstream log;
    Conversation conversation;
    // The replies are read while they are written: a long answer fills the socket's buffer.
    std::thread reader([&] {
        FrameDecoder decoder;
        char buffer[65536];
        for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) {
            decoder.Feed(std::string_view(buffer, static_cast<size_t>(got)));
            while (std::optional<std::string> payload = decoder.Take()) conversation.replies.push_back(DecodeMessage(*payload));
        }
    });
    conversation.status = ServeBridge(ends[1], ends[1], {"script", "far"}, log);
    close(ends[1]);
    reader.join();
    close(ends[0]);
    conversation.log = log.str();
    return conversation;
}

class BridgeServer : public testing::Test {
protected:
    void SetUp() override {
        auto script = std::make_unique<ScriptBackend>();
        // The return value 3 is neither 0 nor 1, so the test can tell that it was passed on from
        // the script.
        script->Enqueue("GETDNSINFO", u"<DNSInfo><PreferedDNS>192.0.2.53</PreferedDNS></DNSInfo>", 3);
        InstallBackend(std::move(script));
    }
    void TearDown() override { InstallBackend(nullptr); }
};

TEST_F(BridgeServer, AnswersEveryRequestInTurnUntilTheInputEnds) {
    // The ids go 1, 2, 5, 6: they must rise but may leave gaps, and each answer carries the id of
    // its request.
    const Conversation done = Serve(Hello() + Request(MessageType::Open, 1) + Request(MessageType::Exec, 2) +
                                    Request(MessageType::Exec, 5, Command::FirewallIsOn) + Request(MessageType::Close, 6));
    EXPECT_EQ(done.status, 0);
    ASSERT_EQ(done.replies.size(), 5u);
    EXPECT_EQ(done.replies[0].type, MessageType::Hello);
    EXPECT_EQ(done.replies[0].protocol, kProtocolVersion);
    EXPECT_EQ(done.replies[0].backend, "script");
    EXPECT_EQ(done.replies[0].machine, "far");
    EXPECT_EQ(done.replies[1].type, MessageType::Opened);
    EXPECT_TRUE(done.replies[1].opened);
    EXPECT_EQ(done.replies[2].type, MessageType::Answer);
    EXPECT_EQ(done.replies[2].id, 2u);
    EXPECT_EQ(done.replies[2].returnValue, 3);
    EXPECT_EQ(done.replies[2].answer, u"<DNSInfo><PreferedDNS>192.0.2.53</PreferedDNS></DNSInfo>");
    EXPECT_EQ(done.replies[3].id, 5u);
    EXPECT_EQ(done.replies[3].answer, u"");
    EXPECT_EQ(done.replies[4].type, MessageType::Closed);
}

// A client from before answers in parts names no capabilities: for it, an answer larger than a
// frame fails that command, and the conversation goes on.
TEST_F(BridgeServer, AnAnswerTooLargeForAFrameFailsThatCommandOnlyForAClientWithoutParts) {
    auto script = std::make_unique<ScriptBackend>();
    script->Enqueue("GETSYSPORTLISTMONITOR", CString(std::u16string(kMaxFrameBytes, u'x')));
    InstallBackend(std::move(script));
    const Conversation done = Serve(Hello() + Request(MessageType::Exec, 1, Command::GetSysPortListMonitor) +
                                    Request(MessageType::Exec, 2, Command::FirewallIsOn));
    EXPECT_EQ(done.status, 0);
    ASSERT_EQ(done.replies.size(), 3u);
    EXPECT_EQ(done.replies[0].capabilities, "rollback") << "its own, and not answer-parts";
    EXPECT_EQ(done.replies[1].returnValue, 1);
    EXPECT_EQ(ToUtf8(done.replies[1].answer),
              "ERROR: the answer of 16777216 characters is larger than the bridge carries (one frame: the client takes no "
              "answer in parts)");
    EXPECT_EQ(done.replies[2].type, MessageType::Answer);
}

TEST_F(BridgeServer, SendsALongAnswerInPartsToAClientThatTakesThem) {
    const std::u16string text = std::u16string(2 * kAnswerPartUnits, u'\x01') + u"end";  // each unit six bytes in JSON
    auto script = std::make_unique<ScriptBackend>();
    script->Enqueue("GETSYSPORTLISTMONITOR", CString(text), 4);
    InstallBackend(std::move(script));
    const Conversation done = Serve(Hello(kProtocolVersion, "other answer-parts") +
                                    Request(MessageType::Exec, 1, Command::GetSysPortListMonitor) +
                                    Request(MessageType::Exec, 2, Command::FirewallIsOn));
    EXPECT_EQ(done.status, 0);
    ASSERT_EQ(done.replies.size(), 5u);
    EXPECT_EQ(done.replies[0].capabilities, "rollback answer-parts");
    AnswerAssembly parts;
    for (size_t i = 1; i <= 2; ++i) {
        EXPECT_EQ(done.replies[i].type, MessageType::Part);
        EXPECT_EQ(done.replies[i].id, 1u);
        EXPECT_EQ(done.replies[i].size, text.size());
        parts.Add(done.replies[i]);
    }
    const Message whole = parts.Finish(done.replies[3]);
    EXPECT_EQ(whole.returnValue, 4);
    EXPECT_TRUE(whole.answer.str() == text);
    EXPECT_EQ(done.replies[4].id, 2u);
}

TEST_F(BridgeServer, RefusesAClientThatBreaksTheProtocol) {
    struct Broken {
        std::string bytes;
        const char* reason;
    };
    const Broken clients[] = {
        {Request(MessageType::Exec, 1), "a exec frame before the greeting"},
        {Hello(7), "the client speaks bridge protocol 7; this bridge speaks 1"},
        {Hello() + Request(MessageType::Exec, 2) + Request(MessageType::Exec, 2), "request 2 after request 2"},
        {Hello() + Hello(), "a hello frame where a request belongs"},
        {Hello() + EncodeFrame("{\"type\":\"exec\"}"), "field \"id\""},
        {Hello() + EncodeFrame(bridge_test::DeepPayload(60000)), "field \"extra\" holds an array"},
        {Hello() + std::string("\x7f\xff\xff\xff", 4), "a frame of 2147483647 bytes"},
        {Hello() + Request(MessageType::Exec, 1).substr(0, 10), "the input ended inside a frame"},
    };
    for (const Broken& client : clients) {
        const Conversation refused = Serve(client.bytes);
        EXPECT_EQ(refused.status, 1) << client.reason;
        ASSERT_FALSE(refused.replies.empty()) << client.reason;
        EXPECT_EQ(refused.replies.back().type, MessageType::Refused) << client.reason;
        EXPECT_NE(refused.replies.back().reason.find(client.reason), std::string::npos) << refused.replies.back().reason;
        EXPECT_NE(refused.log.find(client.reason), std::string::npos) << refused.log;
    }
}

}  // namespace
}  // namespace service::bridge
