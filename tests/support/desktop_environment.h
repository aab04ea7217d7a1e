// The desktop's language and the person's settings folder as the environment names them, put
// back when the test is done, so that a test sets them as it needs.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class DesktopEnvironment {
public:
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "XDG_CONFIG_HOME", "HOME"};
    DesktopEnvironment() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~DesktopEnvironment() {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (m_saved[i]) setenv(kNames[i], m_saved[i]->c_str(), 1);
            else unsetenv(kNames[i]);
        }
    }
    // The locale variables exactly as given ("name=value" each; the others unset).
    static void Locale(std::initializer_list<std::pair<const char*, const char*>> variables) {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
        for (const auto& [name, value] : variables) setenv(name, value, 1);
    }

private:
    std::vector<std::optional<std::string>> m_saved;
};

