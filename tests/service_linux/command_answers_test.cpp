// What the backend answers without a change to the system: the firewall as off while it holds no
// state, malformed set commands, and records that do not belong to a command.
#include <gtest/gtest.h>

#include "service/linux_backend.h"
#include "service_client.h"

namespace netpages_test {
namespace {

using service::Command;

TEST(LinuxBackendAnswers, FirewallIsOffWithoutExceptions) {
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    const Reply state = Ask(*backend, Command::FirewallIsOn);
    EXPECT_EQ(state.result, 0);
    EXPECT_EQ(state.text, "0");
    const Reply exceptions = Ask(*backend, Command::FirewallGetException);
    EXPECT_EQ(exceptions.result, 0);
    ASSERT_TRUE(exceptions.IsXml()) << exceptions.text;
    EXPECT_TRUE(exceptions.Root().child("Apps"));
    EXPECT_FALSE(exceptions.Root().child("Apps").first_child());
    EXPECT_FALSE(exceptions.Root().child("Ports").first_child());
}

// Malformed set commands answer an error text before anything is touched (these run on the
// test machine itself, so only malformed ones are sent).
TEST(LinuxBackendAnswers, MalformedSetCommandsAnswerAnErrorText) {
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    const std::vector<std::pair<Command, std::string>> sets = {
        {Command::SetNetworkParm, "<Network />"},  {Command::RegSetIp, "<Network />"},
        {Command::FirewallAppAdd, "<Apps />"},     {Command::FirewallAppRemove, "<Apps />"},
        {Command::FirewallPortAdd, "<Ports />"},   {Command::FirewallPortRemove, "<Ports />"}};
    for (const auto& [command, parameters] : sets) {
        const Reply reply = Ask(*backend, command, parameters);
        SCOPED_TRACE(reply.text);
        EXPECT_NE(reply.result, 0);
        EXPECT_EQ(reply.text.rfind("ERROR", 0), 0u);
    }
}

TEST(LinuxBackendAnswers, RecordOfNoCommandIsAnErrorText) {
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    CommandRecord wrongTag = RecordFor(Command::GetDnsInfo);
    wrongTag.CommandTag = u"IPCONFIG_GETDHCPINFO";
    CommandRecord unknown = RecordFor(Command::GetDnsInfo);
    unknown.CommandName = u"FORMATDISK";
    CommandRecord badNumber = RecordFor(Command::GetDhcpInfo, "SZ**eth0");
    badNumber.ParamText = u"DW**twelve";
    for (const CommandRecord& record : {wrongTag, unknown, badNumber}) {
        CString answer;
        EXPECT_NE(backend->Execute(record, answer), 0);
        EXPECT_FALSE(answer.IsEmpty());
        EXPECT_NE(answer.GetAt(0), u'<') << ToUtf8(answer);
    }
}

}  // namespace
}  // namespace netpages_test
