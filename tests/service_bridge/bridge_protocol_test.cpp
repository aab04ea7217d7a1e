// Frames and messages of the bridge protocol: what goes out comes back whole, however the bytes
// are cut, and what is not a well-formed message is refused, without the memory a hostile frame
// asks for.
#include <gtest/gtest.h>

#include "large_payloads.h"
#include "peak_memory.h"
#include "service/bridge_answer_parts.h"
#include "service/bridge_protocol.h"

namespace service::bridge {
namespace {

// Checks the two layers of the bridge protocol separately. Frames are a four-byte length, high
// byte first, followed by the payload; FrameDecoder takes bytes through Feed in any pieces and
// hands out complete payloads through Take. Messages are the JSON text inside a frame, made by
// EncodeMessage and read by DecodeMessage. The record built first holds quotes, control
// characters, text beyond ASCII and the smallest int, so that a round trip shows any loss in
// escaping or conversion. Bad input at either layer has to end in a ProtocolError.
CommandRecord UnusualRecord() {
    CommandRecord record;
    record.CommandNumber = u"13011700";
    record.FunctionModule = u"NetWorkFun";
    record.Category = u"NET";
    record.CommandName = u"GETDHCPINFO";
    record.Spare1 = u"\"quoted\"\n\t";
    record.CommandTag = u"IPCONFIG_GETDHCPINFO";
    record.ParamText = u"SZ**网卡 eth0%%DW**-12";
    record.TypeText = u"SZDW";
    record.Spare2 = u"\x01";
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would not be an int expression.
    record.Number = -2147483647 - 1;
    return record;
}

TEST(BridgeFrames, ComeBackWholeWhenFedByteByByte) {
    // 70000 is more than 65535, so the length needs more than its two low bytes.
    const std::string stream = EncodeFrame("first") + EncodeFrame(std::string(70000, 'x'));
    FrameDecoder decoder;
    std::vector<std::string> payloads;
    for (const char byte : stream) {
        decoder.Feed(std::string_view(&byte, 1));
        while (std::optional<std::string> payload = decoder.Take()) payloads.push_back(*payload);
    }
    ASSERT_EQ(payloads.size(), 2u);
    EXPECT_EQ(payloads[0], "first");
    EXPECT_EQ(payloads[1], std::string(70000, 'x'));
    // Nothing may be left over once both frames are taken.
    EXPECT_FALSE(decoder.Partial());
}

TEST(BridgeFrames, RefuseEmptyAndOversizedLengthsAtTheHeader) {
    FrameDecoder empty;
    // Four zero bytes announce a length of 0, which is refused.
    EXPECT_THROW(empty.Feed(std::string(4, '\0')), ProtocolError);
    FrameDecoder oversized;
    // The size is passed along because the literal contains zero bytes and would otherwise end
    // after its first byte.
    EXPECT_THROW(oversized.Feed(std::string("\x01\x00\x00\x01", 4)), ProtocolError);  // 16 MiB + 1, before its bytes
    // A frame after a good one is checked as soon as its header is complete.
    FrameDecoder second;
    // Half a header cannot be judged yet, so this must not throw; the two bytes fed below complete
    // a length of 4294967295.
    second.Feed(EncodeFrame("ok") + "\xff\xff");
    EXPECT_EQ(second.Take(), "ok");
    EXPECT_THROW(second.Feed("\xff\xff"), ProtocolError);
    EXPECT_THROW(EncodeFrame(std::string(kMaxFrameBytes + 1, 'x')), ProtocolError);
    // The limit itself is still allowed; only one byte more is refused.
    EXPECT_NO_THROW(EncodeFrame(std::string(kMaxFrameBytes, 'x')));
}

TEST(BridgeMessages, CarryEveryRecordFieldAndTheAnswerUnchanged) {
    Message exec;
    exec.type = MessageType::Exec;
    exec.id = 7;
    exec.record = UnusualRecord();
    const Message back = DecodeMessage(EncodeMessage(exec));
    ASSERT_EQ(back.type, MessageType::Exec);
    EXPECT_EQ(back.id, 7u);
    const CommandRecord& sent = exec.record;
    const CommandRecord& got = back.record;
    EXPECT_EQ(got.CommandNumber, sent.CommandNumber);
    EXPECT_EQ(got.Spare1, sent.Spare1);
    EXPECT_EQ(got.ParamText, sent.ParamText);
    EXPECT_EQ(got.Spare2, sent.Spare2);
    EXPECT_EQ(got.Number, sent.Number);

    Message answer;
    answer.type = MessageType::Answer;
    answer.id = 7;
    answer.returnValue = -5;
    answer.answer = u"<DhcpInfo>\n  <DhcpServer>192.0.2.1</DhcpServer>\n</DhcpInfo>";
    const Message answered = DecodeMessage(EncodeMessage(answer));
    EXPECT_EQ(answered.returnValue, -5);
    EXPECT_EQ(answered.answer, answer.answer);
}

// A client that knows no capability passes over the text; one that does reads each word.
TEST(BridgeMessages, CapabilitiesTravelAsOneTextThatOlderClientsPassOver) {
    Message hello;
    hello.type = MessageType::Hello;
    hello.protocol = kProtocolVersion;
    hello.version = "1.0";
    hello.capabilities = "rollback later-one";
    const std::string payload = EncodeMessage(hello);
    EXPECT_NE(payload.find("\"capabilities\":\"rollback later-one\""), std::string::npos) << payload;
    EXPECT_EQ(DecodeMessage(payload).capabilities, hello.capabilities);
    EXPECT_TRUE(DecodeMessage("{\"type\":\"hello\",\"protocol\":1,\"version\":\"0.9\"}").capabilities.empty());
}

TEST(BridgeMessages, RefuseWhatIsNotOneWellFormedMessage) {
    // The return value 4294967296 is 2 to the power of 32: cut down to 32 bits it would pass as 0,
    // so the range must be checked before converting.
    const char* const broken[] = {
        "not json",
        "[1,2]",
        "{\"id\":1}",                                             // no type
        "{\"type\":\"launch\",\"id\":1}",                         // unknown type
        "{\"type\":\"answer\",\"id\":\"1\",\"return\":0,\"answer\":\"\"}",  // id of the wrong type
        "{\"type\":\"answer\",\"id\":-1,\"return\":0,\"answer\":\"\"}",     // id out of range
        "{\"type\":\"answer\",\"id\":1,\"return\":4294967296,\"answer\":\"\"}",
        "{\"type\":\"answer\",\"id\":1,\"return\":0}",            // no answer text
        "{\"type\":\"hello\",\"version\":\"1\"}",                 // no protocol
        "{\"type\":\"exec\",\"id\":1,\"record\":{\"CommandName\":\"GETDNSINFO\"}}",  // fields missing
        "{\"type\":\"answer\",\"id\":1,\"return\":0,\"answer\":\"\xff\xfe\"}",   // not UTF-8
    };
    for (const char* payload : broken) EXPECT_THROW(DecodeMessage(payload), ProtocolError) << payload;
}

std::string Nested(size_t depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string text;
    for (size_t i = 0; i < depth; ++i) text += open;
    text += inner;
    for (size_t i = 0; i < depth; ++i) text += close;
    return text;
}

TEST(BridgeMessages, RefuseNestingBeyondTheMessageAndItsRecord) {
    const std::string exec = "{\"type\":\"exec\",\"id\":1,\"record\":";
    const struct {
        std::string payload;
        std::string reason;
    } nested[] = {
        {Nested(100000, "[", "", "]"), "a frame that is not a JSON object"},
        {bridge_test::DeepPayload(100000), "field \"extra\" holds an array, which no message has"},
        {exec + Nested(100000, "{\"a\":", "0", "}") + "}", "field \"a\" holds an object, which no message has"},
        {exec + "{\"CommandName\":[\"GETDNSINFO\"]}}", "field \"CommandName\" holds an array"},
        {"{\"type\":\"open\",\"id\":1,\"opened\":{}}", "field \"opened\" holds an object"},
        {"{\"type\":\"open\",\"id\":1,\"id\":2}", "field \"id\" appears twice"},
    };
    for (const auto& c : nested) {
        try {
            DecodeMessage(c.payload);
            ADD_FAILURE() << "accepted: " << c.payload.substr(0, 80);
        } catch (const ProtocolError& refused) {
            EXPECT_NE(std::string(refused.what()).find(c.reason), std::string::npos) << refused.what();
        }
    }
}

// Reading a frame takes a few times what its text takes as UTF-16, the form an answer must take
// anyway, measured alike (so that the bound holds under the sanitizers' allocator too). A tree of
// the frame's values took about 75 bytes for each byte of deep nesting.
TEST(BridgeMessages, TakeMemoryASmallMultipleOfTheFrame) {
    constexpr size_t kFrameBytes = 4 * 1024 * 1024;
    constexpr size_t kMostPerText = 5;
    const struct {
        const char* name;
        std::string payload;
    } frames[] = {
        {"deep", bridge_test::DeepPayload(kFrameBytes)},
        {"many fields", bridge_test::ManyFieldsPayload(kFrameBytes)},
        {"long answer", bridge_test::LongAnswerPayload(kFrameBytes)},
    };
    for (const auto& frame : frames) {
        const std::optional<size_t> text = peak_memory::PeakGrowthBytes([&] { CString converted = FromUtf8(frame.payload); });
        const std::optional<size_t> decoded = peak_memory::PeakGrowthBytes([&] {
            try {
                DecodeMessage(frame.payload);
            } catch (const ProtocolError&) {
            }
        });
        ASSERT_TRUE(text && decoded) << frame.name << ": not measured";
        EXPECT_LT(*decoded, kMostPerText * *text) << frame.name << ": " << *decoded / 1048576.0 << " MiB against "
                                                  << *text / 1048576.0 << " MiB for the text";
    }
}

// A long answer leaves in parts of frames of any text, a character of two units never cut, and
// joins back to itself; one that fits a part leaves as it is.
TEST(BridgeAnswerParts, JoinBackWholeWithoutCuttingACharacter) {
    const std::u16string pair = u"𝄞";
    const std::u16string texts[] = {
        std::u16string(kAnswerPartUnits, u'a'),
        std::u16string(kAnswerPartUnits - 1, u'a') + pair + u"b",  // the pair across the first cut
        std::u16string(kAnswerPartUnits, u'é') + pair + std::u16string(kAnswerPartUnits, u'\x1f'),
        std::u16string(3 * kAnswerPartUnits - 1, u'<') + pair,
    };
    for (const std::u16string& text : texts) {
        Message answer;
        answer.type = MessageType::Answer;
        answer.id = 9;
        answer.returnValue = 1;
        answer.answer = CString(text);
        std::vector<Message> sent;
        SendAnswerInParts(answer, [&](const std::string& payload) {
            EXPECT_LE(payload.size(), kMaxFrameBytes);
            sent.push_back(DecodeMessage(payload));
        });
        EXPECT_EQ(sent.size(), (text.size() + kAnswerPartUnits - 1) / kAnswerPartUnits) << text.size();
        AnswerAssembly parts;
        for (size_t i = 0; i + 1 < sent.size(); ++i) {
            EXPECT_EQ(sent[i].type, MessageType::Part);
            parts.Add(sent[i]);
        }
        const Message whole = parts.Finish(sent.back());
        EXPECT_EQ(whole.type, MessageType::Answer);
        EXPECT_EQ(whole.id, 9u);
        EXPECT_EQ(whole.returnValue, 1);
        EXPECT_TRUE(whole.answer.str() == text) << text.size();
    }
}

TEST(BridgeAnswerParts, CapabilitiesAreNamedWordForWord) {
    EXPECT_TRUE(Names("answer-parts", kAnswerPartsCapability));
    EXPECT_TRUE(Names("confirm answer-parts", kAnswerPartsCapability));
    EXPECT_FALSE(Names("answer-parts2 answer", kAnswerPartsCapability));
    EXPECT_FALSE(Names("", kAnswerPartsCapability));
}

}  // namespace
}  // namespace service::bridge
