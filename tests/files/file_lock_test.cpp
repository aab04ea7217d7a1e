// The lock of a file several processes change: another process's hold is waited for only so long,
// the kernel lets go of it when that process dies, and nothing that stands where the lock file
// should be makes anyone wait.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "files/file_lock.h"
#include "files/regular_file.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class FileLockTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("file_lock_test." + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        if (m_holder > 0) {
            kill(m_holder, SIGKILL);
            waitpid(m_holder, nullptr, 0);
        }
        fs::remove_all(m_dir);
    }

    std::string File() const { return (m_dir / "state.json").string(); }

    // Another process that takes the file's lock and keeps it until it is killed.
    void HoldInAnotherProcess() {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        m_holder = fork();
        if (m_holder == 0) {
            const auto held = files::FileLock::TryTake(File());
            if (write(ready[1], held ? "y" : "n", 1) != 1) _exit(1);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char answer = 0;
        ASSERT_EQ(read(ready[0], &answer, 1), 1);
        close(ready[0]);
        ASSERT_EQ(answer, 'y');
    }

    void KillHolder() {
        kill(m_holder, SIGKILL);
        waitpid(m_holder, nullptr, 0);
        m_holder = -1;
    }

private:
    fs::path m_dir;
    pid_t m_holder = -1;
};

TEST_F(FileLockTest, AnotherProcessesHoldIsWaitedForOnlySoLongAndEndsWithIt) {
    HoldInAnotherProcess();
    EXPECT_FALSE(files::FileLock::TryTake(File()));
    try {
        files::FileLock lock(File(), 200ms);
        ADD_FAILURE() << "taken while another process held it";
    } catch (const files::FileError& error) {
        EXPECT_EQ(std::string(error.what()), "the lock " + File() + ".lock was held by another process for 0.2 s");
    }
    KillHolder();
    EXPECT_NO_THROW(files::FileLock(File(), 200ms)) << "the kernel let go when the holder died";
}

TEST_F(FileLockTest, TheLockExcludesAnotherHolderInTheSameProcessToo) {
    std::optional<files::FileLock> first = files::FileLock::TryTake(File());
    ASSERT_TRUE(first);
    EXPECT_FALSE(files::FileLock::TryTake(File()));
    first.reset();
    EXPECT_TRUE(files::FileLock::TryTake(File()));
}

TEST_F(FileLockTest, AFifoWhereTheLockFileShouldBeIsRefusedWithoutWaiting) {
    ASSERT_EQ(mkfifo((File() + ".lock").c_str(), 0600), 0);
    EXPECT_THROW(files::FileLock(File(), 5s), files::FileError);
    EXPECT_THROW(files::FileLock::TryTake(File()), files::FileError);
}

}  // namespace
