// The service suite: records in, answer text out, state after, per command family. It runs
// against any backend that can present a machine with the facts below; each test binary
// instantiates the three families for its backends, e.g.
//   INSTANTIATE_TEST_SUITE_P(Sim, AddressingSuite, testing::Values(SimSuiteBackend()), SuiteBackendName);
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "service/backend.h"
#include "service/command_table.h"

namespace service::suite {

// A machine under test and what the suite may rely on about it.
struct SuiteMachine {
    std::unique_ptr<Backend> backend;
    // Lets time pass on the machine (a virtual clock, or a real wait).
    std::function<void(std::chrono::milliseconds)> wait;
    // An adapter on fixed addressing that the suite may readdress, with an address and mask of its
    // subnet that no adapter holds.
    std::string fixedAdapter;
    std::string freeAddress;
    std::string freeMask;
    // An adapter whose network has a DHCP server; a lease arrives within leaseWithin.
    std::string dhcpAdapter;
    std::chrono::milliseconds leaseWithin{5000};
    // An adapter whose network has no DHCP server, and an address and mask of its subnet that no
    // adapter holds; "" where the machine has none.
    std::string serverlessAdapter;
    std::string serverlessAddress;
    std::string serverlessMask;
    // Whether the adapter shows no address between the switch to DHCP and the lease (too short to
    // see on a real machine).
    bool showsAddressWhileAcquiring = true;
    // Whether some endpoint is on loopback (listed only with the local-connections flag).
    bool hasLoopbackEndpoint = true;
};

struct SuiteBackend {
    std::string name;  // a test-name part: letters and digits
    std::function<SuiteMachine()> make;
};
std::string SuiteBackendName(const testing::TestParamInfo<SuiteBackend>& info);
// The simulated machine of the built-in scenario, answering through backend; its lease comes
// within leaseWithin once wait let that much time pass.
SuiteMachine BuiltInScenarioMachine(std::unique_ptr<Backend> backend, std::function<void(std::chrono::milliseconds)> wait,
                                    std::chrono::milliseconds leaseWithin);
// The same in another process, where its time is the wall clock's.
SuiteMachine FarSimulatedMachine(std::unique_ptr<Backend> backend);
void PrintTo(const SuiteBackend& backend, std::ostream* out);

// A child element of an answer's root, or of a group element inside it: name and text.
using Element = std::pair<std::string, std::string>;
using Elements = std::vector<Element>;

// The children of the root, or of the root's child named group ("" for the root itself).
// Fails the test when the answer is not XML.
Elements Children(const std::string& answer, const std::string& group = "");
// Runs of elements, each starting at an element named first.
std::vector<Elements> Runs(const Elements& elements, const std::string& first);
std::vector<std::string> Names(const Elements& run);
// The text of the first element of that name in the run, or "(absent)".
std::string Text(const Elements& run, const std::string& name);

class ServiceSuite : public testing::TestWithParam<SuiteBackend> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sends one command by the pages' convention through ExecCMD; the return value goes to m_returned.
    std::string Send(Command command, const std::string& paramText = "", const std::string& typeText = "");
    // The adapter groups of GETADAPTERCONFIGINFO; the group of one adapter by name.
    std::vector<Elements> Adapters();
    Elements AdapterNamed(const std::string& name);

    SuiteMachine m_machine;
    int m_returned = 0;
};

class AddressingSuite : public ServiceSuite {};
class MonitorSuite : public ServiceSuite {};
class FirewallSuite : public ServiceSuite {};

}  // namespace service::suite
