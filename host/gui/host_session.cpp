#include "host_session.h"

#include "change_question.h"
#include "closing_failures.h"
#include "sheet_texts.h"
#include "service_notice_watch.h"
#include "wxui/sheet_window.h"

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
    auto* sheet = new wxui::SheetWindow(*m_sheet, windows, title, LoadSheetTexts());
    WatchServiceFailures(*sheet, m_machine);
    WatchFailuresWhileClosing();
    InstallChangeQuestion(ReadConfirmPolicy());
    return sheet;
}

void HostSession::Close() {
    UninstallChangeQuestion();
    m_sheet.reset();
    m_module.Unload();
}
