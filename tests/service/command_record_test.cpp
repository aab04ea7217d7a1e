// Parameter texts, the command table and the check of records, and ExecCMD's promises on any input.
#include <gtest/gtest.h>

#include <stdexcept>

#include "service/backend.h"
#include "service/command_error.h"
#include "service/params.h"
#include "service/sim_backend.h"
#include "test_records.h"

namespace service {
namespace {

using test::PageRecord;

// An item is a two-letter tag, ** and a value, and %% stands between items. Text gives the value
// as it was sent and Number converts it, so one item reads both ways: "0080" keeps its zeros as
// text and is 80 as a number.
TEST(Params, ReadsTaggedItemsAsSent) {
    const Params params = Params::Parse(u"SZ**eth0%%DW**0080%%SZ**%%DW**-1");
    ASSERT_EQ(params.Count(), 4u);
    EXPECT_EQ(params.Text(0), "eth0");
    EXPECT_EQ(params.Text(1), "0080");
    EXPECT_EQ(params.Number(1), 80);
    EXPECT_EQ(params.Text(2), "");
    EXPECT_EQ(params.Number(3), -1);
    EXPECT_FALSE(params.IsDocument());
    // A text of length zero holds no items at all, while SZ** above is one item whose value is
    // blank.
    EXPECT_EQ(Params::Parse(u"").Count(), 0u);
    EXPECT_EQ(Params::Parse(u"SZ**网卡").Text(0), "网卡");
}

// A text that begins as markup instead of a tag is read as XML. Root is then the document's
// outermost element itself, and ChildText answers a missing child such as IP with a blank string
// instead of an exception.
TEST(Params, TakesAnUntaggedTextAsADocument) {
    const Params params = Params::Parse(u"<REGIP>\n<AdapterName>eth0</AdapterName>\n</REGIP>\n");
    ASSERT_TRUE(params.IsDocument());
    EXPECT_STREQ(params.Root().name(), "REGIP");
    EXPECT_EQ(ChildText(params.Root(), "AdapterName"), "eth0");
    EXPECT_EQ(ChildText(params.Root(), "IP"), "");
}

TEST(Params, RefusesMalformedTexts) {
    // Each text breaks a rule: an unknown tag, a letter after the digits, no digits, a plus sign,
    // twenty digits (more than 64 bits hold), a separator with nothing behind it, an unknown tag
    // in second place, an element left open, and words that are neither items nor XML.
    for (const char16_t* text : {u"XX**1", u"DW**12a", u"DW**", u"DW**+5", u"DW**99999999999999999999", u"SZ**a%%",
                                 u"SZ**a%%XY**b", u"<REGIP>", u"plain words"}) {
        // A narrow stream does not print char16_t text, so the message gets it as UTF-8.
        EXPECT_THROW(Params::Parse(text), CommandError) << ToUtf8(std::u16string_view(text));
    }
    // Parsing succeeds here. The tag and the index are checked on access: Number refuses an SZ
    // item, and index 1 lies past a list of one.
    const Params params = Params::Parse(u"SZ**eth0");
    EXPECT_THROW(params.Number(0), CommandError);
    EXPECT_THROW(params.Text(1), CommandError);
}

// A number has eight characters: 1301, two that the test leaves open, then 00. A new command needs
// a new count here as well as an entry that keeps these rules.
TEST(CommandTable, NumbersFollowTheNamingRule) {
    ASSERT_EQ(CommandTable().size(), 27u);
    for (const CommandInfo& info : CommandTable()) {
        EXPECT_EQ(info.number.substr(0, 4), u"1301");
        EXPECT_EQ(info.number.substr(6), u"00");
        // The address is compared, not the content, so two entries with one name would fail here:
        // the lookup can give just one of them.
        EXPECT_EQ(FindCommand(info.name), &info);
        // For the first two groups the prefix is enough. A FIREWALL_ or SAFEAPPLY_ tag has to end
        // in exactly the command's name.
        EXPECT_TRUE(info.tag.starts_with(u"NETMON_") || info.tag.starts_with(u"IPCONFIG_") ||
                    info.tag == u"FIREWALL_" + std::u16string(info.name) ||
                    info.tag == u"SAFEAPPLY_" + std::u16string(info.name));
    }
    // The lookup minds upper and lower case, and a name it does not know gives null, not an
    // exception.
    EXPECT_EQ(FindCommand(u"initnetmonitor"), nullptr);
}

// Each case takes a good record and spoils one member of it. The case's label is also looked up in
// the answer, so it has to match the words the check uses for that member.
TEST(RecordCheck, RefusesRecordsThatDoNotBelongToTheirCommand) {
    struct Case {
        const char* field;
        // A plain function pointer will do because the lambdas below capture nothing.
        void (*spoil)(CommandRecord&);
    };
    const Case cases[] = {
        {"command number", [](CommandRecord& r) { r.CommandNumber = u"13011600"; }},
        {"command tag", [](CommandRecord& r) { r.CommandTag = u"IPCONFIG_GETDNSINFO"; }},
        {"function module", [](CommandRecord& r) { r.FunctionModule = u"networkfun"; }},
        {"category", [](CommandRecord& r) { r.Category = u""; }},
        {"unknown command", [](CommandRecord& r) { r.CommandName = u"FORMATDISK"; }},
    };
    SimOptions options;
    const auto backend = CreateSimBackend(std::move(options));
    for (const Case& test : cases) {
        CommandRecord record = PageRecord(Command::GetAdapterConfigInfo);
        test.spoil(record);
        const test::Reply reply = test::Execute(*backend, record);
        EXPECT_EQ(reply.returned, 1) << test.field;
        EXPECT_TRUE(reply.answer.starts_with("ERROR: ")) << reply.answer;
        EXPECT_NE(reply.answer.find(test.field), std::string::npos) << reply.answer;
    }
    // This record is in order and its second parameter is not. The answer has to quote the item at
    // fault.
    const test::Reply badParams = test::Execute(*backend, PageRecord(Command::GetDhcpInfo, "SZ**eth0%%DW**x", "SZ"));
    EXPECT_EQ(badParams.returned, 1);
    EXPECT_NE(badParams.answer.find("DW**x"), std::string::npos) << badParams.answer;
}

TEST(RecordCheck, EveryCommandAnswersHostileParameters) {
    // Several values sit just outside a range: -2147483649 is one below the least 32-bit integer,
    // and ports 0 and 65536 lie on either side of 1 to 65535. The bytes FF FE are not valid UTF-8.
    const std::string hostile[] = {
        "", "SZ**", "DW**", "DW**-2147483649", "SZ**eth0%%DW**9223372036854775807", "SZ**\xFF\xFE%%SZ**\x01",
        "<x/>", "<REGIP/>", "<AdapterInfo><AdapterName>eth0</AdapterName></AdapterInfo>",
        "<Apps><AppPath/><Enable>2</Enable></Apps>", "<Ports><PortNum>0</PortNum></Ports>",
        "<PortInfo><PortNum>65536</PortNum><IPProtocol>tcp</IPProtocol><Name>x</Name></PortInfo>",
        "SZ**a%%SZ**b%%SZ**c%%DW**1%%DW**2", std::string(100000, 'A'),
    };
    SimOptions options;
    // One machine takes every command with every text, so whatever an earlier command changed is
    // still there for the later ones.
    const auto backend = CreateSimBackend(std::move(options));
    for (const CommandInfo& info : CommandTable()) {
        for (const std::string& param : hostile) {
            const test::Reply reply = test::Execute(*backend, PageRecord(info.command, param, "SZ"));
            const bool error = reply.answer.starts_with("ERROR: ");
            // Which texts a command accepts is left open. What must hold is that the returned
            // value and the prefix agree: 1 with "ERROR: ", 0 without.
            EXPECT_EQ(reply.returned, error ? 1 : 0) << ToUtf8(info.name) << " " << param.substr(0, 80);
        }
    }
}

// Both calls throw, each a different standard exception, so that a test can tell whether the
// functions around the backend let one through.
class ThrowingBackend : public Backend {
public:
    bool Open() override { throw std::runtime_error("cannot open"); }
    int Execute(const CommandRecord&, CString&) override { throw std::logic_error("backend broke"); }
};

TEST(ExecCmd, TurnsEveryFailureIntoAnErrorAnswer) {
    // The installed backend serves the whole process and is handed over here. The test therefore
    // ends by installing null, so that later tests do not meet this one.
    InstallBackend(std::make_unique<ThrowingBackend>());
    CommandRecord record = PageRecord(Command::GetDnsInfo);
    CString answer;
    EXPECT_EQ(ExecCMD(&record, &answer), 1);
    EXPECT_EQ(ToUtf8(answer), "ERROR: backend broke");
    // A null record or a null answer is a failure like the others. With no answer to write to, the
    // returned 1 is the only sign of it.
    EXPECT_EQ(ExecCMD(nullptr, &answer), 1);
    EXPECT_EQ(ExecCMD(&record, nullptr), 1);
    // The two functions count in opposite ways: InitModelInterface gives 0 for failure and 1 for
    // success, ExecCMD 0 for success and 1 for failure.
    EXPECT_EQ(InitModelInterface(u""), 0);
    DeinitModelInterface();
    InstallBackend(nullptr);
}

TEST(ExecCmd, OpeningIsRepeatableAndClosingHarmless) {
    // Closing comes first on purpose, before this test has opened anything. Further down it is
    // called twice in a row.
    DeinitModelInterface();
    SimOptions options;
    InstallBackend(CreateSimBackend(std::move(options)));
    EXPECT_EQ(InitModelInterface(u""), 1);
    EXPECT_EQ(InitModelInterface(u""), 1);
    DeinitModelInterface();
    DeinitModelInterface();
    CommandRecord record = PageRecord(Command::FirewallIsOn);
    CString answer;
    EXPECT_EQ(ExecCMD(&record, &answer), 0) << "commands still answer after closing";
    EXPECT_EQ(answer, u"1");
    InstallBackend(nullptr);
}

}  // namespace
}  // namespace service
