// Scenario files that cannot be used are refused with the line and element at fault.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "service/sim_backend.h"

namespace service {
namespace {

// Turns both outcomes into one string, so a caller can check either by comparing text. Anything
// thrown that is not a ScenarioError passes through and fails the test, which holds
// CreateSimBackend to that exception type for faulty scenarios.
std::string ScenarioError_(const std::string& text) {
    SimOptions options;
    options.scenarioText = text;
    try {
        CreateSimBackend(std::move(options));
    } catch (const ScenarioError& error) {
        return error.what();
    }
    return "(accepted)";
}

std::string WithAdapters(const std::string& adapters, const std::string& rest = "") {
    return "<scenario>\n<adapters>\n" + adapters + "</adapters>\n" + rest + "</scenario>\n";
}

const std::string kEth0 =
    "<adapter index=\"1\" name=\"eth0\"><static ip=\"192.0.2.10\" mask=\"255.255.255.0\"/></adapter>\n";
// Endpoint cases name sshd so that their process is in order and the fault lies in another
// attribute. The httpd case relies on sshd being the one process listed.
const std::string kProcesses = "<processes><process name=\"sshd\" path=\"/usr/sbin/sshd\"/></processes>\n";

TEST(ScenarioCheck, NamesTheLineAndElementAtFault) {
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"<scenario>\n<adapters>\n</scenario>", "scenario: line 3: not well-formed XML"},
        {"<machine/>", "the root element must be <scenario>"},
        {WithAdapters("<adaptor index=\"1\" name=\"a\"/>\n"), "line 3: <adaptor name=\"a\">: unknown element here"},
        {WithAdapters("<adapter index=\"1\" name=\"a\" colour=\"red\"/>\n"), "line 3: <adapter name=\"a\">: unknown attribute colour"},
        {WithAdapters("<adapter name=\"a\"/>\n"), "<adapter name=\"a\">: attribute index is required"},
        {WithAdapters(kEth0 + "<adapter index=\"2\" name=\"wlan0\">\n<static ip=\"198.51.100.2\" mask=\"255.0.255.0\"/>\n</adapter>\n"),
         "line 5: <static>: mask \"255.0.255.0\" is not a contiguous mask"},
        {WithAdapters(kEth0 + "<adapter index=\"2\" name=\"eth0\"/>\n"), "line 4: <adapter name=\"eth0\">: a second adapter"},
        {WithAdapters(kEth0 + "<adapter index=\"1\" name=\"eth1\"/>\n"), "<adapter name=\"eth1\">: index 1 is taken"},
        {WithAdapters(kEth0 + "<adapter index=\"2\" name=\"eth1\"><static ip=\"192.0.2.10\" mask=\"255.255.255.0\"/></adapter>\n"),
         "<adapter name=\"eth1\">: address 192.0.2.10 is held by eth0"},
        {WithAdapters("<adapter index=\"1\" name=\"a\"><lease ip=\"192.0.2.5\"/></adapter>\n"),
         "<lease>: a lease needs the adapter's <dhcp> server"},
        {WithAdapters("<adapter index=\"1\" name=\"a\"><dhcp server=\"192.0.2.1\" pool=\"192.0.2.9-192.0.2.5\" mask=\"255.255.255.0\"/></adapter>\n"),
         "<dhcp>: pool \"192.0.2.9-192.0.2.5\" is not a range"},
        {WithAdapters("<adapter index=\"1\" name=\"a\" speed=\"10000000000\"/>\n"), "speed \"10000000000\" is not a whole number"},
        {WithAdapters("<adapter index=\"1\" name=\"a\" dns=\"192.0.2.1 dns.example\"/>\n"), "dns: \"dns.example\""},
        {WithAdapters(kEth0, kProcesses + "<endpoints>\n<tcp local=\"0.0.0.0:22\" remote=\"0.0.0.0:0\" state=\"LISTEN\" process=\"httpd\"/>\n</endpoints>\n"),
         "line 7: <tcp>: process \"httpd\" is not listed"},
        {WithAdapters(kEth0, kProcesses + "<endpoints><tcp adapter=\"wlan0\" port=\"22\" remote=\"a\" state=\"LISTEN\" process=\"sshd\"/></endpoints>\n"),
         "adapter \"wlan0\" is not listed"},
        {WithAdapters(kEth0, kProcesses + "<endpoints><tcp local=\"0.0.0.0:22\" remote=\"a\" state=\"UP\" process=\"sshd\"/></endpoints>\n"),
         "state \"UP\" is not a TCP state"},
        {WithAdapters(kEth0, kProcesses + "<endpoints><udp local=\"localhost:53\" process=\"sshd\"/></endpoints>\n"),
         "local \"localhost:53\""},
        {WithAdapters(kEth0, kProcesses + "<endpoints><udp local=\"0.0.0.0:53\" process=\"sshd\" cycle=\"10\" lifetime=\"10\"/></endpoints>\n"),
         "lifetime \"10\" is not a whole number from 1 to 9"},
        {WithAdapters(kEth0, "<firewall>\n<port number=\"22\" protocol=\"TCP\" name=\"a\"/>\n<port number=\"22\" protocol=\"TCP\" name=\"b\"/>\n</firewall>\n"),
         "line 7: <port name=\"b\" number=\"22\">: a second exception for this port"},
        {WithAdapters(kEth0, "<firewall><port number=\"22\" protocol=\"ICMP\" name=\"a\"/></firewall>\n"), "protocol \"ICMP\""},
        {WithAdapters(kEth0, "<faults><fault command=\"GETDNS\" kind=\"empty\"/></faults>\n"),
         "<fault command=\"GETDNS\">: command \"GETDNS\" is not a command"},
        {WithAdapters(kEth0, "<faults><fault command=\"GETDNSINFO\" kind=\"slow\"/></faults>\n"), "kind \"slow\""},
        {"<scenario start=\"2026-13-01T00:00:00Z\"/>", "start \"2026-13-01T00:00:00Z\" is not a UTC time"},
        {"<scenario><adapters/><adapters/></scenario>", "a second <adapters> here"},
    };
    for (const auto& test : cases) {
        const std::string message = ScenarioError_(test.text);
        // An accepted scenario yields "(accepted)", which contains none of the expected texts, so
        // it fails here too.
        EXPECT_NE(message.find(test.expected), std::string::npos) << "got: " << message << "\nfor: " << test.text;
    }
}

TEST(ScenarioCheck, AcceptsTheBuiltInScenarioAndAMinimalOne) {
    EXPECT_EQ(ScenarioError_(std::string(DefaultScenarioText())), "(accepted)");
    // A root with no children is enough: adapters, processes, endpoints, firewall and faults may
    // all be left out.
    EXPECT_EQ(ScenarioError_("<scenario/>"), "(accepted)");
}

TEST(ScenarioCheck, NamesAScenarioOrStateFileThatCannotBeRead) {
    // The process id keeps test runs side by side from sharing a path, as mkfifo fails if the path
    // already exists.
    const std::string fifo = std::filesystem::temp_directory_path() / ("scenario_check." + std::to_string(getpid()));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // reading it would wait for a writer
    const struct {
        std::string scenario;
        std::string state;
        std::string error;
    } cases[] = {
        {"/nonexistent/machine.xml", "", "scenario /nonexistent/machine.xml: cannot be read: No such file or directory"},
        {fifo, "", "scenario " + fifo + ": is not a regular file (a FIFO)"},
        {"/dev/zero", "", "scenario /dev/zero: is not a regular file (a device)"},
        {"", fifo, "state file " + fifo + ": is not a regular file (a FIFO)"},
    };
    for (const auto& c : cases) {
        SimOptions options;
        options.scenarioPath = c.scenario;
        options.statePath = c.state;
        try {
            CreateSimBackend(std::move(options));
            // A load that does not throw skips the catch block, so without this line the row would
            // pass.
            ADD_FAILURE() << "accepted " << c.scenario << c.state;
        } catch (const ScenarioError& error) {
            // The whole message is compared here, not a part of it. The std::string on the right
            // makes the comparison one of characters rather than pointers.
            EXPECT_EQ(error.what(), c.error);
        }
    }
    std::filesystem::remove(fifo);
}

}  // namespace
}  // namespace service
