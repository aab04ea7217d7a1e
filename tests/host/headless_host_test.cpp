// The headless host given action files that are not files, hold bad numbers or bad text: it ends
// with a clear error or a valid dump, never hangs and never aborts.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct HostRun {
    int status = -1;  // exit status; 124 when it had to be stopped
    std::string out;
    std::string err;
};

std::string Slurp(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class HeadlessHost : public testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("headless_host_test." + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Write(const std::string& name, const std::string& contents) {
        std::ofstream(m_dir / name, std::ios::binary) << contents;
        return (m_dir / name).string();
    }

    // Runs the host on the simulated machine's default scenario, stopped after 60 s at most.
    HostRun Host(const std::string& actions) const {
        const std::string command = "env -u NETPAGES_SERVICE -u NETPAGES_SIM_SCENARIO -u NETPAGES_SIM_STATE "
                                    "NETPAGES_REGISTRY=/nonexistent timeout 60 '" NETPAGES_HEADLESS "' --actions '" +
                                    actions + "' > '" + (m_dir / "out").string() + "' 2> '" +
                                    (m_dir / "err").string() + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(m_dir / "out"), Slurp(m_dir / "err")};
    }

    fs::path m_dir;
};

TEST_F(HeadlessHost, AnActionFileThatIsNoRegularFileIsRefusedAtOnce) {
    const std::string fifo = (m_dir / "actions.fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {fifo, fifo + ": is not a regular file (a FIFO)"},
        {"/dev/zero", "/dev/zero: is not a regular file (a device)"},
        {m_dir.string(), m_dir.string() + ": is not a regular file (a folder)"},
    };
    for (const auto& c : cases) {
        const HostRun run = Host(c.path);
        EXPECT_EQ(run.status, 2) << c.path;
        EXPECT_EQ(run.err, "netpages-headless: " + c.error + "\n");
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
