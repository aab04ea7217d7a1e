/*
 * Ties the module, its property sheet and the sheet's window together, and installs the hooks
 * through which the service reaches that window. Load has to succeed before OpenSheet can get
 * pages, and Close removes the hooks first, then the pages, then the module they came from.
 */
#include "host_session.h"

#include <memory>

#include "change_question.h"
#include "closing_failures.h"
#include "sheet_texts.h"
#include "service_notice_watch.h"
#include "user_manual.h"
#include "wxui/notice_bar.h"
#include "service/command_wait.h"
#include "wxui/sheet_window.h"
#include "wxui/text.h"

#include <wx/weakref.h>

HostSession::~HostSession() { Close(); }

bool HostSession::Load(const std::string& modulePath, std::string& error) { return m_module.Load(modulePath, error); }

wxui::SheetWindow* HostSession::OpenSheet(wxui::WxWindowSystem& windows, const wxString& title, std::string& error) {
    m_sheet.reset();
    CPtrList pages;
    if (m_module.GetPropPageList(pages) != 0) {
        error = "the module handed over no pages";
        return nullptr;
    }
    m_sheet = std::make_unique<afx::PropertySheet>(pages);
    // A manual that cannot be shown is told where the service's failures are.
    auto window = std::make_shared<wxWeakRef<wxui::SheetWindow>>();
    // The window's constructor needs this callback before the window exists, so both share a
    // holder that is filled right after. Its weak reference empties when the window is destroyed,
    // and the message is then dropped.
    const auto openManual = [window] {
        std::string error;
        if (!OpenUserManual(error) && *window) (*window)->Notice().Tell(wxString::FromUTF8("Help: " + error));
    };
    auto* sheet = new wxui::SheetWindow(*m_sheet, windows, title, LoadSheetTexts(), {wxui::ToWx(LoadHelpLabel()), openManual});
    *window = sheet;
    const WaitTexts wait = LoadWaitTexts(m_machine);
    sheet->SetWaitTexts(wxui::ToWx(wait.waiting), wxui::ToWx(wait.cancel));
    AwaitCommandsIn(*sheet);
    WatchServiceFailures(*sheet, m_machine);
    WatchFailuresWhileClosing();
    InstallChangeQuestion(ReadConfirmPolicy());
    return sheet;
}

// The pages' commands run while the window keeps painting; once it is gone (the pages' last
// commands as it closes), on the pages' thread again.
void HostSession::AwaitCommandsIn(wxui::SheetWindow& sheet) {
    wxWeakRef<wxui::SheetWindow> window(&sheet);
    service::InstallCommandWait([window](const std::function<void()>& run) {
        if (!window) return run();
        window->Await(run, {service::CommandCancellable, service::CancelCommand});
    });
}

// Runs more than once, since main calls it and the destructor does again, so each step must bear
// repeating. The pages go before the module is unloaded, because they were made by it.
void HostSession::Close() {
    UninstallChangeQuestion();
    service::InstallCommandWait({});
    m_sheet.reset();
    m_module.Unload();
}
