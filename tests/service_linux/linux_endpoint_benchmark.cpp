// The endpoint listing (GETSYSPORTLISTMONITOR) against `ss -tunap` and `ss -tanp` on the same
// sockets in the same run: first the machine's sockets as they are, then, in a network namespace
// of its own where the process may make one, after opening 10,000 and 100,000 loopback sockets
// (held by child processes, as many as the limits allow). Prints each time, the ratios to ss, and
// the peak memory of one listing with its owner walk against that of `ss -tanp`.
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
#include <fstream>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "benchmark_figures.h"
#include "service/linux_backend.h"
#include "socket_owners.h"
#include "socket_table.h"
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

// The owners known from the listing before: no walk.
void ListEndpoints(benchmark::State& state) {
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    ListOnce(*backend);  // the owner walk of the first listing
    size_t characters = 0;
    for (auto _ : state) characters = ListOnce(*backend);
    state.counters["answer_kchars"] = static_cast<double>(characters) / 1000;
}

// A socket the listing before did not see, as when a connection opens between two refreshes:
// its owner is unknown, so the owners are walked again.
void ListEndpointsWithNewSocket(benchmark::State& state) {
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    ListOnce(*backend);
    for (auto _ : state) {
        const int fresh = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fresh < 0 || bind(fresh, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            state.SkipWithError("no socket to open");
            break;
        }
        benchmark::DoNotOptimize(ListOnce(*backend));
        close(fresh);
    }
}

// A backend of its own each time: the listing of a page just opened.
void ListEndpointsFirstTime(benchmark::State& state) {
    for (auto _ : state) {
        auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
        benchmark::DoNotOptimize(ListOnce(*backend));
    }
}

// The parts of a listing with a walk.
void DumpSockets(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(service::linux_system::ReadSockets({}));
}

void WalkOwners(benchmark::State& state) {
    const auto sockets = service::linux_system::ReadSockets({});
    for (auto _ : state) {
        service::linux_system::SocketOwners owners("/proc");
        owners.Update(*sockets);
    }
}

void RunSs(benchmark::State& state, const char* options) {
    size_t lines = 0;
    for (auto _ : state) {
        const auto result = netpages_test::RunCommand({"ss", options}, std::chrono::minutes(2));
        lines = static_cast<size_t>(std::count(result.output.begin(), result.output.end(), '\n'));
    }
    state.counters["lines"] = static_cast<double>(lines);
}

// Remembers the real time of each benchmark so that main can print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) Remember(run);
    }
    std::map<std::string, double> times;

private:
    void Remember(const Run& run) {
        if (m_figures.Stands(run.run_name.function_name, run)) times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }

    benchmark_figures::CaseFigures m_figures;
};

// "VmRSS", "VmHWM", ... of this process, in KiB.
size_t StatusKib(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::strtoul(line.c_str() + field.size() + 1, nullptr, 10);
    return 0;
}

// The mode of a process of its own (started by ListingPeak): one listing with its walk, in a
// process no earlier listing has left memory in. Prints the peak it added above what the
// process held before, and the answer's length.
int MeasureListing() {
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    CString ignored;
    backend->Execute(netpages_test::RecordFor(Command::GetDnsInfo, ""), ignored);  // the bus looked for once
    std::ofstream("/proc/self/clear_refs") << "5";                               // the peak starts again here
    const size_t before = StatusKib("VmRSS");
    const size_t characters = ListOnce(*backend);
    std::printf("%zu %zu\n", StatusKib("VmHWM") - before, characters);
    return 0;
}

struct ListingMemory {
    double peakMib = 0;    // above the process before the listing
    double answerMib = 0;  // the answer itself, UTF-16
};

std::optional<ListingMemory> ListingPeak() {
    const auto result = netpages_test::RunCommand({"/proc/self/exe", "--measure-listing"}, std::chrono::minutes(2));
    size_t peakKib = 0;
    size_t characters = 0;
    if (result.status != 0 || std::sscanf(result.output.c_str(), "%zu %zu", &peakKib, &characters) != 2)
        return std::nullopt;
    return ListingMemory{peakKib / 1024.0, characters * sizeof(char16_t) / 1048576.0};
}

// The peak memory of a run of the program, in MiB, as /usr/bin/time counts it: a program spawned
// from here would count what the benchmark held when it was started.
std::optional<double> ProgramPeakMib(const std::vector<std::string>& program) {
    std::vector<std::string> arguments = {"/usr/bin/time", "-f", "peak %M"};
    arguments.insert(arguments.end(), program.begin(), program.end());
    const auto result = netpages_test::RunCommand(arguments, std::chrono::minutes(2));
    const size_t at = result.errors.rfind("peak ");
    if (result.status != 0 || at == std::string::npos) return std::nullopt;
    return std::strtoul(result.errors.c_str() + at + 5, nullptr, 10) / 1024.0;
}

double Ratio(RatioReporter& reporter, const std::string& of, const std::string& to) {
    return reporter.times.count(of) && reporter.times.count(to) ? reporter.times[of] / reporter.times[to] : 0;
}

void RunSet(const std::string& label, RatioReporter& reporter) {
    const std::string known = "GETSYSPORTLISTMONITOR/" + label;
    const std::string walked = "GETSYSPORTLISTMONITOR_new_socket/" + label;
    const std::string first = "GETSYSPORTLISTMONITOR_first/" + label;
    const std::string tunap = "ss_tunap/" + label;
    const std::string tanp = "ss_tanp/" + label;
    auto add = [](const std::string& name, auto function) {
        benchmark::RegisterBenchmark(name.c_str(), function)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    add(known, ListEndpoints);
    add(walked, ListEndpointsWithNewSocket);
    add(first, ListEndpointsFirstTime);
    add("dump/" + label, DumpSockets);
    add("walk/" + label, WalkOwners);
    add(tunap, [](benchmark::State& state) { RunSs(state, "-tunap"); });
    add(tanp, [](benchmark::State& state) { RunSs(state, "-tanp"); });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();
    std::printf("%s: listing / ss -tunap = %.3f; with a new socket (a walk): / ss -tunap = %.3f, / ss -tanp = %.3f; "
                "first listing / ss -tunap = %.3f\n",
                label.c_str(), Ratio(reporter, known, tunap), Ratio(reporter, walked, tunap),
                Ratio(reporter, walked, tanp), Ratio(reporter, first, tunap));
    const auto listing = ListingPeak();
    const auto ss = ProgramPeakMib({"ss", "-tanp"});
    if (listing && ss)
        std::printf("%s: peak memory of a listing with its walk %.1f MiB (the answer itself %.1f MiB), "
                    "of ss -tanp %.1f MiB: %.2fx\n",
                    label.c_str(), listing->peakMib, listing->answerMib, *ss, listing->peakMib / *ss);
    std::printf("\n");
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
    if (argc == 2 && std::strcmp(argv[1], "--measure-listing") == 0) return MeasureListing();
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
