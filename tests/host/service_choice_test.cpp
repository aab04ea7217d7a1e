// The backend a host chooses: --simulate over NETPAGES_SERVICE over the host's "Service"
// setting, and the simulated machine when none says otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "service_choice.h"

namespace {

class ServiceChoiceTest : public testing::Test {
protected:
    void TearDown() override {
        unsetenv("NETPAGES_SERVICE");
        unsetenv("NETPAGES_REGISTRY");
    }

    // The settings file with the given lines under the host's key.
    void Settings(const std::string& lines) {
        const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "service_choice_registry.ini";
        std::ofstream(file) << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Telvix]\nLanguage=English\n" << lines;
        setenv("NETPAGES_REGISTRY", file.c_str(), 1);
    }

    static std::string Chosen() {
        const char* chosen = std::getenv("NETPAGES_SERVICE");
        return chosen ? chosen : "(unset)";
    }
};

TEST_F(ServiceChoiceTest, EachSourceGivesWayToTheOneBeforeIt) {
    const struct {
        bool simulate;
        const char* environment;
        std::string setting;
        std::string expected;
    } cases[] = {
        {false, nullptr, "", "(unset)"},  // the service library's own default, the simulated machine
        {false, nullptr, "Service=linux\n", "linux"},
        {false, "script", "Service=linux\n", "script"},
        {false, "", "Service=linux\n", "linux"},
        {true, "linux", "Service=linux\n", "sim"},
        {true, nullptr, "", "sim"},
    };
    for (const auto& c : cases) {
        Settings(c.setting);
        if (c.environment) setenv("NETPAGES_SERVICE", c.environment, 1);
        else unsetenv("NETPAGES_SERVICE");
        host_cli::ChooseService(c.simulate);
        EXPECT_EQ(Chosen(), c.expected) << "simulate " << c.simulate << ", environment "
                                        << (c.environment ? c.environment : "unset") << ", setting " << c.setting;
    }
}

TEST_F(ServiceChoiceTest, AMissingSettingsFileLeavesTheDefault) {
    setenv("NETPAGES_REGISTRY", "/nonexistent/registry.ini", 1);
    unsetenv("NETPAGES_SERVICE");
    host_cli::ChooseService(false);
    EXPECT_EQ(Chosen(), "(unset)");
}

}  // namespace
