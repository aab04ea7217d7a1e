// A display of the tests' own: an Xvfb server started for the test binary, so that GUI tests
// never touch a person's screen and need no window manager. NETPAGES_TEST_SCREEN chooses the
// screen's size (WIDTHxHEIGHT).
#pragma once

#include <string>

#include <sys/types.h>

class XvfbDisplay {
public:
    static constexpr int kSkipped = 77;  // the exit status ctest reads as "skipped"

    XvfbDisplay() = default;
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    static bool Installed();
    // Starts the server and points DISPLAY at it; false with a message when it does not come up.
    bool Start(std::string& error);

private:
    pid_t m_server = -1;
};
