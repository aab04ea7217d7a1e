// Reading the files the product is given, including ones that are not what they claim to be:
// nothing blocks, nothing grows past its bound, and every refusal names the path and the reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/regular_file.h"

namespace {

namespace fs = std::filesystem;

class RegularFileTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("regular_file_test." + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Write(const std::string& name, const std::string& contents) {
        std::ofstream(m_dir / name, std::ios::binary) << contents;
        return (m_dir / name).string();
    }

    // The error text of reading path with the bound, or "(read N bytes)".
    static std::string Outcome(const std::string& path, std::size_t maxBytes) {
        try {
            return "(read " + std::to_string(files::ReadRegularFile(path, maxBytes).size()) + " bytes)";
        } catch (const files::FileError& error) {
            return error.what();
        }
    }

    fs::path m_dir;
};

TEST_F(RegularFileTest, ReadsARegularFileUpToItsBound) {
    const std::string path = Write("ten.txt", std::string("0123\0" "5678\n", 10));
    EXPECT_EQ(files::ReadRegularFile(path, 10), std::string("0123\0" "5678\n", 10));
    EXPECT_EQ(Outcome(path, 9), path + ": is larger than 9 bytes");
    EXPECT_EQ(Outcome(Write("empty.txt", ""), 0), "(read 0 bytes)");
    const std::string large = Write("large.txt", std::string(3 * 1024 * 1024 + 1, 'x'));
    EXPECT_EQ(Outcome(large, 3 * 1024 * 1024 + 1), "(read 3145729 bytes)");
    EXPECT_EQ(Outcome(large, 3 * 1024 * 1024), large + ": is larger than 3 MiB");
}

TEST_F(RegularFileTest, RefusesWhatIsNoRegularFileWithoutWaiting) {
    const std::string fifo = (m_dir / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // opening it to read would wait for a writer
    const std::string link = (m_dir / "link-to-fifo").string();
    fs::create_symlink(fifo, link);
    const std::string file = Write("ten.txt", "0123456789");
    const std::string cut = file + std::string(1, '\0') + "x";  // would name another file
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {fifo, fifo + ": is not a regular file (a FIFO)"},
        {link, link + ": is not a regular file (a FIFO)"},
        {"/dev/zero", "/dev/zero: is not a regular file (a device)"},  // would never end
        {m_dir.string(), m_dir.string() + ": is not a regular file (a folder)"},
        {(m_dir / "missing").string(), (m_dir / "missing").string() + ": cannot be read: No such file or directory"},
        {file + "/x", file + "/x: cannot be read: Not a directory"},
        {"", ": is not a usable file name"},
        {cut, file + "\\0x: is not a usable file name"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Outcome(c.path, 1024), c.error);
        EXPECT_FALSE(files::IsReadableRegularFile(c.path)) << c.path;
    }
    EXPECT_TRUE(files::IsReadableRegularFile(file));
}

TEST_F(RegularFileTest, AFileLargerThanItClaimsIsStillBounded) {
    // Kernel files report size 0 and hold more: the bound counts what is read, not what is claimed.
    EXPECT_EQ(Outcome("/proc/self/status", 16), "/proc/self/status: is larger than 16 bytes");
    EXPECT_NE(Outcome("/proc/self/status", 1024 * 1024).find("(read "), std::string::npos);
}

TEST_F(RegularFileTest, OnlyAMissingFileIsAbsent) {
    EXPECT_EQ(files::ReadRegularFileIfPresent((m_dir / "missing").string(), 10), std::nullopt);
    EXPECT_EQ(files::ReadRegularFileIfPresent(Write("a.txt", "abc"), 10), "abc");
    EXPECT_THROW(files::ReadRegularFileIfPresent("/dev/zero", 10), files::FileError);
    EXPECT_THROW(files::ReadRegularFileIfPresent(m_dir.string(), 10), files::FileError);
}

TEST_F(RegularFileTest, TheVersionChangesWithTheFile) {
    const std::string path = Write("v.txt", "one");
    const files::FileContents first = files::ReadRegularFileWithVersion(path, 10);
    EXPECT_EQ(files::RegularFileVersion(path), first.version);
    Write("v.txt", "three");
    EXPECT_NE(files::RegularFileVersion(path), first.version);
    EXPECT_EQ(files::RegularFileVersion("/dev/zero"), std::nullopt);
    EXPECT_EQ(files::RegularFileVersion((m_dir / "missing").string()), std::nullopt);
}

}  // namespace
