#include "service_notice_watch.h"

#include <wx/event.h>

#include "wxui/notice_bar.h"
#include "wxui/sheet_window.h"

void WatchServiceFailures(wxui::SheetWindow& sheet, const std::string& machine) {
    // Asking costs a lock and a copy; the bar changes only with the serial.
    sheet.Bind(wxEVT_IDLE, [&sheet, machine, shown = uint64_t{0}](wxIdleEvent& event) mutable {
        event.Skip();
        const service::CommandFailure failure = service::StandingFailure();
        if (failure.serial == shown) return;
        shown = failure.serial;
        if (failure.serial == 0) sheet.Notice().Clear();
        else sheet.Notice().Tell(NoticeText(failure, machine));
    });
}

wxString NoticeText(const service::CommandFailure& failure, const std::string& machine) {
    // A machine that cannot be reached is named by the reason itself ("admin@db1: ssh could not
    // connect: ..."); which command found it out does not matter.
    std::string text = failure.unreachable ? failure.reason : failure.command + ": " + failure.reason;
    if (!machine.empty() && !text.starts_with(machine + ":")) text = machine + " \u2014 " + text;
    return wxString::FromUTF8(text);
}
