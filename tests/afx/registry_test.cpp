#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "afx/registry.h"

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_file = std::filesystem::temp_directory_path() / ("registry-" + std::to_string(::getpid()) + ".ini");
        setenv("NETPAGES_REGISTRY", m_file.c_str(), 1);
    }
    void TearDown() override {
        std::filesystem::remove(m_file);
        unsetenv("NETPAGES_REGISTRY");
    }
    void Write(const std::string& language) {
        std::ofstream(m_file) << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Telvix]\nLanguage=" << language << "\n";
    }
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
    Write(std::string(99, 'a'));
    DWORD size = sizeof buffer;
    EXPECT_EQ(Query(buffer, size), ERROR_SUCCESS);
    EXPECT_EQ(size, 200u);
    EXPECT_EQ(CString(buffer).GetLength(), 99);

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
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, _T("SOFTWARE\\Corvana\\Telvix"), 0, KEY_ALL_ACCESS, &key), ERROR_ACCESS_DENIED);
}

}  // namespace
