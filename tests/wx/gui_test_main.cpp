// The GUI tests' main: a display of their own, wx started on it with the compact style, and an
// event loop for the tests to pump. Without Xvfb every test is skipped.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include "wxui/compact_style.h"
#include "xvfb_display.h"

namespace {

// A failed wx assertion fails the test that ran into it, instead of opening wx's assertion dialog.
void FailTest(const wxString& file, int line, const wxString& function, const wxString& condition, const wxString& message) {
    ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion " << condition.utf8_str() << " in " << function.utf8_str() << ": "
                                          << message.utf8_str();
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!XvfbDisplay::Installed()) {
        std::puts("Xvfb is not installed: the GUI tests are skipped");
        return XvfbDisplay::kSkipped;
    }
    XvfbDisplay display;
    std::string error;
    if (!display.Start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fputs("wx cannot open the display\n", stderr);
        return 1;
    }
    wxTheApp->SetAppName("netpages-gui-tests");
    wxSetAssertHandler(FailTest);
    wxui::InstallCompactStyle();
    int status = 0;
    {
        wxEventLoop loop;
        wxEventLoopActivator active(&loop);
        status = RUN_ALL_TESTS();
    }
    wxEntryCleanup();
    return status;
}
