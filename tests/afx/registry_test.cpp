#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/debug_output.h"
#include "afx/registry.h"

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's file.
        m_file = std::filesystem::temp_directory_path() / ("registry-" + std::to_string(::getpid()) + ".ini");
        setenv("NETPAGES_REGISTRY", m_file.c_str(), 1);
    }
    void TearDown() override {
        std::filesystem::remove(m_file);
        unsetenv("NETPAGES_REGISTRY");
    }
    static std::string Settings(const std::string& language) {
        return "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Telvix]\r\nLanguage=" + language + "\r\n";
    }
    void Write(const std::string& language) { WriteBytes(Settings(language)); }
    void WriteBytes(const std::string& bytes) {
        std::filesystem::remove(m_file);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test reads it.
        std::ofstream(m_file, std::ios::binary) << bytes;
    }
    // The value as the host reads it, or "(none)".
    std::string Language() {
        char16_t buffer[100];
        DWORD size = sizeof buffer;
        return Query(buffer, size) == ERROR_SUCCESS ? ToUtf8(CString(buffer)) : "(none)";
    }
    // The size goes in as the room in bytes and comes back as the bytes the value needs. Opening
    // the key for reading is expected to succeed even without a settings file; only the query then
    // reports that nothing was found.
    LONG Query(char16_t* buffer, DWORD& size) {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, _T("SOFTWARE\\Corvana\\Telvix"), 0, KEY_READ, &key), ERROR_SUCCESS);
        DWORD type = 0;
        const LONG status = RegQueryValueEx(key, _T("Language"), nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
        RegCloseKey(key);
        return status;
    }
    std::filesystem::path m_file;
};

TEST_F(RegistryTest, AValueIsReadOnlyWhenItAndItsTerminatorFitTheRoom) {
    char16_t buffer[100];
    // 99 characters and the terminator are 100 units of two bytes, exactly the 200 bytes of the
    // buffer.
    Write(std::string(99, 'a'));
    DWORD size = sizeof buffer;
    EXPECT_EQ(Query(buffer, size), ERROR_SUCCESS);
    EXPECT_EQ(size, 200u);
    EXPECT_EQ(CString(buffer).GetLength(), 99);

    // One character more needs 101 units, so the query fails but still reports the 202 bytes a
    // caller would have to provide.
    Write(std::string(100, 'a'));
    size = sizeof buffer;
    EXPECT_EQ(Query(buffer, size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 202u);
}

TEST_F(RegistryTest, MissingValuesAndWriteAccessAreRefused) {
    char16_t buffer[100];
    DWORD size = sizeof buffer;
    EXPECT_EQ(Query(buffer, size), ERROR_FILE_NOT_FOUND);  // no file at all
    HKEY key = nullptr;
    // Asking for write access fails at the open itself, so there is no key to close.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, _T("SOFTWARE\\Corvana\\Telvix"), 0, KEY_ALL_ACCESS, &key), ERROR_ACCESS_DENIED);
}

// Bytes as the tools of the original platform save text: UTF-16 with its byte-order mark.
std::string Utf16(const std::string& ascii, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Each character becomes two bytes, "L" being 4C 00 in little-endian order. The braces build
    // the pair from single characters, so the zero byte is kept where a C string would end at it.
    for (char c : ascii) bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return bytes;
}

TEST_F(RegistryTest, ReadsUtf8WithOrWithoutItsMarkAndUtf16InEitherOrder) {
    const struct {
        const char* saved;
        std::string bytes;
    } cases[] = {
        {"UTF-8", Settings("English")},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + Settings("English")},
        {"UTF-16LE", Utf16(Settings("English"), false)},
        {"UTF-16BE", Utf16(Settings("English"), true)},
        {"UTF-16LE, odd last byte", Utf16(Settings("English"), false) + "x"},
    };
    for (const auto& c : cases) {
        WriteBytes(c.bytes);
        EXPECT_EQ(Language(), "English") << c.saved;
    }
    std::string lone = Utf16(Settings("Eng"), false);
    // The last four bytes are CR and LF in UTF-16, so this lands right after "Eng". The bytes 00
    // D8 are U+D800, half a pair, which must be read as the replacement character; the length 2
    // keeps the leading zero byte.
    lone.insert(lone.size() - 4, std::string("\x00\xD8", 2));  // a lone surrogate before the line's end
    WriteBytes(lone);
    EXPECT_EQ(Language(), "Eng\uFFFD");
}

TEST_F(RegistryTest, ASettingsFileThatIsNoRegularFileIsNamedNotWaitedFor) {
    base::DebugOutput::Instance().Clear();
    ASSERT_EQ(mkfifo(m_file.c_str(), 0600), 0);
    EXPECT_EQ(Language(), "(none)");
    setenv("NETPAGES_REGISTRY", "/dev/zero", 1);  // would grow without end
    EXPECT_EQ(Language(), "(none)");
    const auto& entries = base::DebugOutput::Instance().Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], FromUtf8("settings file " + m_file.string() + ": is not a regular file (a FIFO)"));
    EXPECT_EQ(entries[1], u"settings file /dev/zero: is not a regular file (a device)");
}

}  // namespace
