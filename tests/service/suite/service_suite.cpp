#include "service_suite.h"

#include <algorithm>
#include <thread>

#include <pugixml.hpp>

#include "service/command_service.h"
#include "test_records.h"

namespace service::suite {

SuiteMachine BuiltInScenarioMachine(std::unique_ptr<Backend> backend, std::function<void(std::chrono::milliseconds)> wait,
                                    std::chrono::milliseconds leaseWithin) {
    SuiteMachine machine;
    machine.backend = std::move(backend);
    machine.wait = std::move(wait);
    machine.fixedAdapter = "wlan0";
    machine.freeAddress = "198.51.100.99";
    machine.freeMask = "255.255.255.0";
    machine.dhcpAdapter = "wlan0";
    machine.leaseWithin = leaseWithin;
    machine.serverlessAdapter = "vnet0";
    machine.serverlessAddress = "10.10.0.99";
    machine.serverlessMask = "255.255.255.0";
    return machine;
}

// The lease takes 3 s on the machine; the way there and back adds to that.
SuiteMachine FarSimulatedMachine(std::unique_ptr<Backend> backend) {
    return BuiltInScenarioMachine(
        std::move(backend), [](std::chrono::milliseconds time) { std::this_thread::sleep_for(time); },
        std::chrono::milliseconds(3200));
}

std::string SuiteBackendName(const testing::TestParamInfo<SuiteBackend>& info) { return info.param.name; }

// GoogleTest finds this by argument-dependent lookup and shows the name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const SuiteBackend& backend, std::ostream* out) { *out << backend.name; }

void ServiceSuite::SetUp() {
    m_machine = GetParam().make();
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test runs
    // without a backend.
    ASSERT_TRUE(m_machine.backend);
    // Ownership moves to the service, leaving m_machine.backend empty; the other facts in
    // m_machine stay usable.
    InstallBackend(std::move(m_machine.backend));
}

void ServiceSuite::TearDown() { InstallBackend(nullptr); }

std::string ServiceSuite::Send(Command command, const std::string& paramText, const std::string& typeText) {
    CommandRecord record = test::PageRecord(command, paramText, typeText);
    CString answer;
    // Overwritten by each call, including those made inside Adapters() and AdapterNamed(), so read
    // it before using either.
    m_returned = ExecCMD(&record, &answer);
    return ToUtf8(answer);
}

Elements Children(const std::string& answer, const std::string& group) {
    pugi::xml_document document;
    if (!document.load_string(answer.c_str()) || !document.document_element()) {
        ADD_FAILURE() << "not XML: " << answer;
        return {};
    }
    pugi::xml_node parent = document.document_element();
    // A missing group gives a null node, whose children are an empty range: the result is empty
    // and no failure is reported.
    if (!group.empty()) parent = parent.child(group.c_str());
    Elements elements;
    for (const pugi::xml_node child : parent.children()) {
        if (child.type() == pugi::node_element) elements.emplace_back(child.name(), child.text().as_string());
    }
    return elements;
}

std::vector<Elements> Runs(const Elements& elements, const std::string& first) {
    std::vector<Elements> runs;
    for (const Element& element : elements) {
        if (element.first == first) runs.emplace_back();
        // Elements before the first start are dropped; later ones join the run that is open.
        // Index, Name, Index, Name gives two runs of two.
        if (!runs.empty()) runs.back().push_back(element);
    }
    return runs;
}

std::vector<std::string> Names(const Elements& run) {
    std::vector<std::string> names;
    for (const Element& element : run) names.push_back(element.first);
    return names;
}

std::string Text(const Elements& run, const std::string& name) {
    const auto found = std::ranges::find(run, name, &Element::first);
    // The marker is not empty, so a comparison with "" fails when the element is missing.
    return found == run.end() ? "(absent)" : found->second;
}

std::vector<Elements> ServiceSuite::Adapters() {
    return Runs(Children(Send(Command::GetAdapterConfigInfo)), "Index");
}

Elements ServiceSuite::AdapterNamed(const std::string& name) {
    for (const Elements& adapter : Adapters()) {
        if (Text(adapter, "Name") == name) return adapter;
    }
    // The failure does not stop the test; the caller goes on with an empty group, in which Text
    // finds nothing.
    ADD_FAILURE() << "no adapter " << name;
    return {};
}

}  // namespace service::suite
