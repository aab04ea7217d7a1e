// GETSYSPORTLISTMONITOR against `ss -tunap` for the sockets of a helper process in a test namespace.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <set>
#include <sstream>
#include <string_view>

#include "service/linux_backend.h"
#include "piped_child.h"
#include "service_client.h"
#include "system_command.h"
#include "test_network.h"
#include "test_sockets.h"

namespace netpages_test {
namespace {

using service::Command;

// A child process that holds sockets of every kind; on request it opens one more ('n'), or runs
// another program that keeps its first socket ('e').
class SocketHelper {
public:
    // m_child is declared before m_ready, so the child is started first and Await then reads its
    // first answer, which tells whether all the sockets opened.
    explicit SocketHelper(const std::string& name)
        : m_child([&name](int commands, int answers) { Run(name, commands, answers); }), m_ready(Await()) {}
    bool Ready() const { return m_ready; }
    pid_t Pid() const { return m_child.Pid(); }
    bool OpenOneMore() { return write(m_child.Commands(), "n", 1) == 1 && Await(); }
    // Waits (at most 10 s) until the helper runs `sleep`.
    bool RunAnotherProgram() { return write(m_child.Commands(), "e", 1) == 1 && m_child.AwaitProgram("/sleep"); }

private:
    // Blocks for one byte. An 'f', or the end of the pipe because the child died, counts as
    // failure.
    bool Await() {
        char reply = 0;
        return read(m_child.Answers(), &reply, 1) == 1 && reply == 'y';
    }

    [[noreturn]] static void Run(const std::string& name, int commands, int answers) {
        // Sets the name that the kernel keeps for the process and ss prints as the owner. The
        // kernel cuts it to 15 characters, so a longer one would not match in the tests.
        prctl(PR_SET_NAME, name.c_str());
        const int sockets[] = {
            BoundSocket(SOCK_STREAM, "192.0.2.1", 7101, true),
            BoundSocket(SOCK_STREAM, "::", 7102, true),
            BoundSocket(SOCK_STREAM, "127.0.0.1", 7103, true),
            ConnectedSocket(SOCK_STREAM, "192.0.2.2", 7000),
            ConnectedSocket(SOCK_STREAM, "2001:db8::2", 7000),
            BoundSocket(SOCK_DGRAM, "192.0.2.1", 7201),
            BoundSocket(SOCK_DGRAM, "::", 7202),
            BoundSocket(SOCK_DGRAM, "127.0.0.1", 7203),
            ConnectedSocket(SOCK_DGRAM, "192.0.2.2", 7300, "192.0.2.1"),
        };
        bool ok = true;
        // One failed socket spoils the whole set, so no test runs on a partial fixture.
        for (int fd : sockets) ok = ok && fd >= 0;
        if (write(answers, ok ? "y" : "f", 1) != 1) _exit(1);
        // The loop ends when the parent's end of the command pipe closes and read gives 0; leaving
        // the process then closes the sockets.
        for (char command; read(commands, &command, 1) == 1;) {
            if (command == 'e') {
                // Clears close-on-exec, so the listener on port 7101 stays open under the same pid
                // while the program changes. No answer byte follows on success, which is why
                // RunAnotherProgram watches for the program instead.
                fcntl(sockets[0], F_SETFD, 0);
                execlp("sleep", "sleep", "1000", static_cast<char*>(nullptr));
                _exit(1);
            }
            // The descriptor is not stored: the socket just stays open until the process ends or
            // runs another program.
            const int more = BoundSocket(SOCK_DGRAM, "192.0.2.1", 7204);
            if (write(answers, more >= 0 ? "y" : "f", 1) != 1) _exit(1);
        }
        // Leaves without the exit handlers and static destructors copied from the parent test
        // process.
        _exit(0);
    }

    PipedChild m_child;
    bool m_ready = false;
};

// An endpoint as both sides can write it: "TCP 192.0.2.1:7101 0.0.0.0:0 LISTENING np-helper".
using Endpoints = std::multiset<std::string>;

std::string FromSsAddress(std::string text) {
    // The last colon separates the port, as IPv6 hosts hold colons themselves: "[::]:7102" gives
    // "[::]" and "7102", while "*:*" becomes "[::]:0".
    const auto colon = text.rfind(':');
    std::string host = text.substr(0, colon);
    std::string port = text.substr(colon + 1);
    if (host == "*") host = "[::]";  // ss writes a dual-stack wildcard as "*"
    if (port == "*") port = "0";
    return host + ":" + port;
}

// Also knows IPv4 loopback written as a mapped IPv6 address, as a dual-stack socket shows it.
bool IsLoopback(const std::string& endpoint) {
    return endpoint.rfind("127.", 0) == 0 || endpoint.rfind("[::1]", 0) == 0 ||
           endpoint.rfind("[::ffff:127.", 0) == 0;
}

std::string SsState(const std::string& netid, const std::string& state) {
    static const std::map<std::string, std::string> words = {
        {"ESTAB", "ESTABLISHED"}, {"LISTEN", "LISTENING"}, {"SYN-SENT", "SYN_SENT"}, {"SYN-RECV", "SYN_RECEIVED"},
        {"FIN-WAIT-1", "FIN_WAIT_1"}, {"FIN-WAIT-2", "FIN_WAIT_2"}, {"TIME-WAIT", "TIME_WAIT"},
        {"CLOSE-WAIT", "CLOSE_WAIT"}, {"LAST-ACK", "LAST_ACK"}, {"CLOSING", "CLOSING"}, {"UNCONN", "CLOSED"}};
    // UDP has no state to compare, so its place stays empty and the endpoint text has two spaces
    // there. An unknown TCP state throws, which fails the test rather than hiding a new word.
    return netid == "udp" ? "" : words.at(state);
}

// `ss -tunap`, with the owner's program read from /proc by the pid ss names.
Endpoints SsEndpoints(bool showLocal, std::map<std::string, std::string>* programs = nullptr) {
    Endpoints endpoints;
    std::istringstream lines(RunChecked({"ss", "-tunapH"}));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string netid, state, receiveQueue, sendQueue, local, peer, users;
        // The users column is missing when ss cannot name an owner; the string then stays empty
        // and so does the process.
        words >> netid >> state >> receiveQueue >> sendQueue >> local >> peer >> users;
        local = FromSsAddress(local);
        if (!showLocal && IsLoopback(local)) continue;
        std::string process;
        // In users:(("np-helper",pid=42,fd=5)) the match is at 6, the name starts at 9 and the
        // next quote is at 18, so 18 - 6 - 3 = 9 characters are taken. Where several processes
        // share a socket, only the first is read.
        if (const auto quote = users.find("((\""); quote != std::string::npos) {
            process = users.substr(quote + 3, users.find('"', quote + 3) - quote - 3);
            const auto pid = users.substr(users.find("pid=") + 4);
            char path[4096];
            const std::string program = "/proc/" + pid.substr(0, pid.find(',')) + "/exe";
            // readlink writes no terminating zero, so the text is built from the returned length.
            const ssize_t length = readlink(program.c_str(), path, sizeof path);
            if (programs && length > 0) (*programs)[process] = std::string(path, static_cast<size_t>(length));
        }
        std::string protocol = netid == "tcp" ? "TCP" : "UDP";
        endpoints.insert(protocol + " " + local + " " + FromSsAddress(peer) + " " + SsState(netid, state) + " " +
                         process);
    }
    return endpoints;
}

Endpoints BackendEndpoints(service::Backend& backend, bool showLocal,
                           std::map<std::string, std::string>* programs = nullptr) {
    const Reply reply = Ask(backend, Command::GetSysPortListMonitor, showLocal ? "DW**1" : "DW**0");
    EXPECT_EQ(reply.result, 0) << reply.text;
    Endpoints endpoints;
    for (const char* protocol : {"TCP", "UDP"}) {
        for (const Group& group : Groups(reply.Root().child(protocol), "Local")) {
            std::vector<std::string> names;
            for (const auto& element : group) names.push_back(element.first);
            std::vector<std::string> expected = {"Local", "Remote", "Process", "ProPath"};
            // Only TCP groups carry a Status. The names are compared as a list, so their order
            // counts too.
            if (std::string(protocol) == "TCP") expected.push_back("Status");
            EXPECT_EQ(names, expected);
            if (programs && !Field(group, "Process").empty())
                (*programs)[Field(group, "Process")] = Field(group, "ProPath");
            endpoints.insert(std::string(protocol) + " " + Field(group, "Local") + " " + Field(group, "Remote") + " " +
                             Field(group, "Status") + " " + Field(group, "Process"));
        }
    }
    return endpoints;
}

class EndpointListTest : public ::testing::Test {
protected:
    void SetUp() override {
        NETPAGES_REQUIRE_TEST_NAMESPACE();
        m_peer = std::make_unique<PeerNamespace>();
        ASSERT_TRUE(m_peer->Ready());
        m_link = std::make_unique<VethPair>("np-ends", "p-ends", *m_peer);
        RunChecked({"ip", "addr", "add", "192.0.2.1/24", "dev", "np-ends"});
        // Without nodad the address would stay tentative while the kernel looks for duplicates,
        // and the helper could not yet bind or connect with it.
        RunChecked({"ip", "addr", "add", "2001:db8::1/64", "dev", "np-ends", "nodad"});
        RunChecked(m_peer->Inside({"ip", "addr", "add", "192.0.2.2/24", "dev", "p-ends"}));
        RunChecked(m_peer->Inside({"ip", "addr", "add", "2001:db8::2/64", "dev", "p-ends", "nodad"}));
        // The far end only listens: the kernel completes the connections without an accept.
        ASSERT_TRUE(m_peer->RunInside([&] { m_farEnd = BoundSocket(SOCK_STREAM, "::", 7000, true); }));
        ASSERT_GE(m_farEnd, 0);
        // Comes after the addresses and the far end's listener, because the helper binds and
        // connects as soon as it starts.
        m_helper = std::make_unique<SocketHelper>("np-helper");
        ASSERT_TRUE(m_helper->Ready());
        m_backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    }
    void TearDown() override {
        // The helper goes first, so its connections end while the far end is still open.
        m_helper.reset();
        if (m_farEnd >= 0) close(m_farEnd);
    }

    std::unique_ptr<PeerNamespace> m_peer;
    std::unique_ptr<VethPair> m_link;
    int m_farEnd = -1;
    std::unique_ptr<SocketHelper> m_helper;
    std::unique_ptr<service::Backend> m_backend;
};

TEST_F(EndpointListTest, ListsWhatSsListsWithOwners) {
    std::map<std::string, std::string> ssPrograms;
    std::map<std::string, std::string> programs;
    // The two listings are taken one after the other, so they agree only while no socket in the
    // namespace changes in between. Being multisets, they also differ when one side lists an
    // endpoint twice.
    const Endpoints expected = SsEndpoints(true, &ssPrograms);
    EXPECT_EQ(BackendEndpoints(*m_backend, true, &programs), expected);
    EXPECT_EQ(programs, ssPrograms);
    EXPECT_EQ(expected.count("TCP 192.0.2.1:7101 0.0.0.0:0 LISTENING np-helper"), 1u) << "the fixture is as meant";
}

TEST_F(EndpointListTest, LoopbackEndpointsOnlyWhenAsked) {
    const Endpoints withoutLocal = BackendEndpoints(*m_backend, false);
    EXPECT_EQ(withoutLocal, SsEndpoints(false));
    EXPECT_LT(withoutLocal.size(), BackendEndpoints(*m_backend, true).size());
    // The space before 127. ties the match to the start of an address, local or remote.
    for (const std::string& endpoint : withoutLocal) EXPECT_EQ(endpoint.find(" 127."), std::string::npos) << endpoint;
}

TEST_F(EndpointListTest, SocketOpenedAfterAListingGetsItsOwner) {
    // Lets the backend learn the owners of the present sockets, so the one opened next is unknown
    // to it.
    BackendEndpoints(*m_backend, true);
    ASSERT_TRUE(m_helper->OpenOneMore());
    const Endpoints endpoints = BackendEndpoints(*m_backend, true);
    EXPECT_EQ(endpoints, SsEndpoints(true));
    // The two spaces stand around the empty UDP state.
    EXPECT_EQ(endpoints.count("UDP 192.0.2.1:7204 0.0.0.0:0  np-helper"), 1u);
}

// The owner is known from an earlier listing; the program it then runs is what shows.
TEST_F(EndpointListTest, OwnerThatRunsAnotherProgramShowsIt) {
    std::map<std::string, std::string> programs;
    EXPECT_EQ(BackendEndpoints(*m_backend, true).count("TCP 192.0.2.1:7101 0.0.0.0:0 LISTENING np-helper"), 1u);
    ASSERT_TRUE(m_helper->RunAnotherProgram());
    const Endpoints endpoints = BackendEndpoints(*m_backend, true, &programs);
    EXPECT_EQ(endpoints.count("TCP 192.0.2.1:7101 0.0.0.0:0 LISTENING sleep"), 1u);
    EXPECT_TRUE(programs["sleep"].ends_with("/sleep")) << programs["sleep"];
    // The old name must be gone altogether, not just joined by the new one.
    EXPECT_EQ(programs.count("np-helper"), 0u);
}

// The child is forked after the parent has listed, as a host may fork after showing the pages: the
// bus library's worker thread, started by the parent, is missing in the child, and connecting to the
// bus must still give up within its time limit.
TEST_F(EndpointListTest, UnprivilegedListingLeavesOthersOwnersEmpty) {
    BackendEndpoints(*m_backend, true);
    const pid_t child = fork();
    if (child == 0) {
        // nobody: no right to look into root's descriptors.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        // A new backend, so that owners the parent's backend has already learnt cannot show up
        // here.
        auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
        const Endpoints endpoints = BackendEndpoints(*backend, true);
        // The text ends in a space, after which the process name would follow: the socket is still
        // listed, but without its owner.
        const bool listed = endpoints.count("TCP 192.0.2.1:7101 0.0.0.0:0 LISTENING ") == 1;
        const bool noOwners = std::none_of(endpoints.begin(), endpoints.end(), [](const std::string& endpoint) {
            return endpoint.find("np-helper") != std::string::npos;
        });
        const Reply adapters = Ask(*backend, Command::GetAdapterConfigInfo);
        // Failed expectations in the child do not reach the parent's results, so the outcome
        // travels in the exit code. _exit also keeps the child from running the remaining tests.
        _exit(listed && noOwners && adapters.IsXml() ? 0 : 1);
    }
    int status = 0;
    // Polls without blocking, so a child stuck on the bus fails the test instead of hanging it.
    if (!WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, std::chrono::seconds(30))) {
        kill(child, SIGKILL);
        // Collects the killed child, so that it does not remain as a zombie.
        waitpid(child, &status, 0);
        FAIL() << "the unprivileged listing did not end within 30 s";
    }
    // The raw status is printed: 256 stands for exit code 1, a wrong listing, and 512 for exit
    // code 2, when the rights could not be dropped.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
}  // namespace netpages_test
