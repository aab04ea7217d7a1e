// The endpoint listing (GETSYSPORTLISTMONITOR) against `ss -tunap` on the same sockets in the same
// run: first the machine's sockets as they are, then, in a network namespace of its own where the
// process may make one, after opening 10,000 and 100,000 loopback sockets (held by child
// processes, as many as the limits allow). Prints each time and the ratio to ss.
//
//   linux_endpoint_benchmark [--sockets=N,...] [benchmark options]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "service/linux_backend.h"
#include "service_client.h"
#include "system_command.h"

namespace {

using service::Command;

// Loopback connections, both ends open: every connection is two sockets. Spread over listeners so
// that the ephemeral ports of one destination do not run out.
class LoopbackSockets {
public:
    explicit LoopbackSockets(size_t sockets) {
        constexpr size_t kConnectionsPerListener = 20000;
        const size_t connections = sockets / 2;
        for (size_t made = 0; made < connections; ++made) {
            if (made % kConnectionsPerListener == 0 && !AddListener()) return;
            const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (client < 0) return;
            m_fds.push_back(client);
            if (connect(client, reinterpret_cast<sockaddr*>(&m_listenAddress), sizeof m_listenAddress) != 0) return;
            const int server = accept4(m_listeners.back(), nullptr, nullptr, SOCK_CLOEXEC);
            if (server < 0) return;
            m_fds.push_back(server);
        }
    }
    ~LoopbackSockets() {
        for (int fd : m_fds) close(fd);
        for (int fd : m_listeners) close(fd);
    }
    size_t Count() const { return m_fds.size() + m_listeners.size(); }

private:
    bool AddListener() {
        const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener < 0) return false;
        m_listeners.push_back(listener);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 4096) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return false;
        m_listenAddress = address;
        return true;
    }

    std::vector<int> m_listeners;
    std::vector<int> m_fds;
    sockaddr_in m_listenAddress{};
};

size_t OpenFileLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur;
}

// The sockets held by child processes, as many per child as its open-file limit allows, so that
// a count above one process's limit can still be reached. They close when the object goes.
class SocketHolders {
public:
    explicit SocketHolders(size_t wanted) {
        const size_t perChild = OpenFileLimit() - 200;
        while (m_count < wanted) {
            const size_t share = std::min(perChild, wanted - m_count);
            size_t held = 0;
            if (!StartHolder(share, held) || held == 0) return;
            m_count += held;
            if (held < share) return;  // the system ran out; take what there is
        }
    }
    ~SocketHolders() {
        for (const auto& [pid, release] : m_holders) close(release);
        for (const auto& [pid, release] : m_holders) waitpid(pid, nullptr, 0);
    }
    size_t Count() const { return m_count; }

private:
    bool StartHolder(size_t sockets, size_t& held) {
        int report[2];
        int release[2];
        if (pipe(report) != 0 || pipe(release) != 0) return false;
        const pid_t pid = fork();
        if (pid == 0) {
            close(report[0]);
            close(release[1]);
            LoopbackSockets made(sockets);
            const size_t count = made.Count();
            if (write(report[1], &count, sizeof count) != sizeof count) _exit(1);
            char ignored;
            while (read(release[0], &ignored, 1) > 0) {}
            _exit(0);
        }
        close(report[1]);
        close(release[0]);
        const bool reported = pid > 0 && read(report[0], &held, sizeof held) == sizeof held;
        close(report[0]);
        if (pid > 0) m_holders.emplace_back(pid, release[1]);
        return reported;
    }

    std::vector<std::pair<pid_t, int>> m_holders;  // pid, the pipe whose closing ends it
    size_t m_count = 0;
};

// The listing as the page asks for it, the answer taken as it is (the page's reading not counted).
size_t ListOnce(service::Backend& backend) {
    static const CommandRecord record = netpages_test::RecordFor(Command::GetSysPortListMonitor, "DW**1");
    CString answer;
    backend.Execute(record, answer);
    return static_cast<size_t>(answer.GetLength());
}

void ListEndpoints(benchmark::State& state) {
    auto backend = service::CreateLinuxBackend();
    ListOnce(*backend);  // the owner walk of the first listing
    size_t characters = 0;
    for (auto _ : state) characters = ListOnce(*backend);
    state.counters["answer_kchars"] = static_cast<double>(characters) / 1000;
}

void ListEndpointsFirstTime(benchmark::State& state) {
    for (auto _ : state) {
        auto backend = service::CreateLinuxBackend();
        benchmark::DoNotOptimize(ListOnce(*backend));
    }
}

void SsTunap(benchmark::State& state) {
    size_t lines = 0;
    for (auto _ : state) {
        const auto result = netpages_test::RunCommand({"ss", "-tunap"}, std::chrono::minutes(2));
        lines = static_cast<size_t>(std::count(result.output.begin(), result.output.end(), '\n'));
    }
    state.counters["lines"] = static_cast<double>(lines);
}

// Remembers the real time of each benchmark so that main can print the ratios: with repetitions
// the mean (else the median) of them, never a spread such as the coefficient of variation, whose
// "time" is a fraction; a single run stands for itself.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) Remember(run);
    }
    std::map<std::string, double> times;

private:
    static int Rank(const Run& run) {
        if (run.error_occurred) return 0;
        if (run.run_type == Run::RT_Iteration) return 1;
        if (run.aggregate_name == "median") return 2;
        if (run.aggregate_name == "mean") return 3;
        return 0;
    }

    void Remember(const Run& run) {
        const std::string& name = run.run_name.function_name;
        const int rank = Rank(run);
        if (rank == 0 || rank < m_ranks[name]) return;
        m_ranks[name] = rank;
        times[name] = run.GetAdjustedRealTime();
    }

    std::map<std::string, int> m_ranks;
};

void RunSet(const std::string& label, RatioReporter& reporter) {
    const std::string listing = "GETSYSPORTLISTMONITOR/" + label;
    const std::string first = "GETSYSPORTLISTMONITOR_first/" + label;
    const std::string ss = "ss_tunap/" + label;
    benchmark::RegisterBenchmark(listing.c_str(), ListEndpoints)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(first.c_str(), ListEndpointsFirstTime)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(ss.c_str(), SsTunap)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();
    if (reporter.times.count(listing) && reporter.times.count(ss))
        std::printf("%s: listing / ss -tunap = %.2f, first listing / ss -tunap = %.2f\n\n", label.c_str(),
                    reporter.times[listing] / reporter.times[ss], reporter.times[first] / reporter.times[ss]);
}

std::vector<size_t> SocketCounts(int& argc, char** argv) {
    std::vector<size_t> counts = {10000, 100000};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--sockets=", 10) != 0) continue;
        counts.clear();
        for (const char* at = argv[i] + 10; *at;) {
            char* end = nullptr;
            counts.push_back(std::strtoul(at, &end, 10));
            at = *end == ',' ? end + 1 : end;
            if (end == at && *at) break;
        }
        std::copy(argv + i + 1, argv + argc + 1, argv + i);
        --argc;
        break;
    }
    return counts;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<size_t> counts = SocketCounts(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    RunSet("machine", reporter);
    // The sockets are opened where they disturb no one: a network namespace of this process.
    if (unshare(CLONE_NEWNET) == 0) {
        netpages_test::RunCommand({"ip", "link", "set", "dev", "lo", "up"});
    } else {
        std::printf("no network namespace of its own (%s): opening the sockets on the machine's loopback\n",
                    std::strerror(errno));
    }
    for (size_t wanted : counts) {
        SocketHolders sockets(wanted);
        std::printf("%zu loopback sockets open (of %zu wanted)\n", sockets.Count(), wanted);
        RunSet(std::to_string(sockets.Count()) + "_sockets", reporter);
    }
    benchmark::Shutdown();
    return 0;
}
