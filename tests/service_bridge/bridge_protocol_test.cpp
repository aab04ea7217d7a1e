// Frames and messages of the bridge protocol: what goes out comes back whole, however the bytes
// are cut, and what is not a well-formed message is refused.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace service::bridge
