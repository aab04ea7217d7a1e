// The sheet's wait for a command: the command runs on a worker thread while this thread, where
// the page's handler blocks as it expects, waits. A quick answer returns as before; after
// kBusyAfter the window shows that it waits and keeps painting, in an event loop of its own that
// lets through no input but the Cancel (the pages and the sheet's buttons are disabled, the page
// timers held, closing refused).
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <wx/bookctrl.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "wxui/busy_line.h"
#include "wxui/sheet_window.h"
#include "wxui/wx_window_system.h"

namespace wxui {
namespace {

// Shorter waits pass unseen; the window shows nothing of them.
constexpr std::chrono::milliseconds kBusyAfter(300);
// How often the window's own loop looks whether the answer has come.
constexpr int kAnswerLookMs = 15;

struct Worker {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr failure;

    bool Done() {
        std::lock_guard lock(mutex);
        return done;
    }
};

}  // namespace

void SheetWindow::Await(const std::function<void()>& run, const CommandCancel& cancel) {
    // A command from inside the wait's own loop cannot come (no input reaches the pages); one
    // that did would simply run here.
    // A sheet closing waits for its pages' last commands where they are.
    if (m_waiting || m_tornDown) return run();
    auto worker = std::make_shared<Worker>();
    std::thread thread([&run, worker] {
        try {
            run();
        } catch (...) {
            worker->failure = std::current_exception();
        }
        std::lock_guard lock(worker->mutex);
        worker->done = true;
        worker->finished.notify_all();
    });
    bool quick = false;
    {
        std::unique_lock lock(worker->mutex);
        quick = worker->finished.wait_for(lock, kBusyAfter, [&] { return worker->done; });
    }
    if (!quick) ShowWaitUntil([worker] { return worker->Done(); }, cancel);
    thread.join();
    if (worker->failure) std::rethrow_exception(worker->failure);
}

void SheetWindow::ShowWaitUntil(const std::function<bool()>& done, const CommandCancel& cancel) {
    m_waiting = true;
    wxBusyCursor busy;
    std::vector<std::pair<wxWindow*, bool>> buttons;  // the sheet's own, and whether each was enabled
    for (const int id : {wxID_CLOSE, wxID_HELP})
        if (wxWindow* button = FindWindow(id)) buttons.emplace_back(button, button->IsEnabled());
    GetBookCtrl()->Disable();
    for (const auto& [button, enabled] : buttons) button->Disable();
    m_windows.HoldTimers(true);
    m_busy->Tell(m_waitingText, cancel.possible && cancel.possible() ? cancel.cancel : std::function<void()>());

    wxGUIEventLoop loop;
    wxTimer look;
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (done() && loop.IsRunning()) loop.Exit();
    });
    look.Start(kAnswerLookMs);
    if (!done()) loop.Run();
    look.Stop();

    m_busy->Clear();
    m_windows.HoldTimers(false);
    GetBookCtrl()->Enable();
    for (const auto& [button, enabled] : buttons) button->Enable(enabled);
    m_waiting = false;
}

}  // namespace wxui
