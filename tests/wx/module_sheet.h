// The module's pages in the GUI host's sheet window, as netpages-host shows them, with the
// command service answered by a backend of the test's choice and every record it receives kept.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "service/backend.h"

#include <wx/weakref.h>

#include "host_session.h"
#include "wxui/sheet_window.h"
#include "dialog_answer.h"
#include "wxui/wx_window_system.h"

class ModuleSheetTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void TearDown() override;

    // Installs the backend and opens the sheet on its first page.
    void OpenSheet(std::unique_ptr<service::Backend> backend);
    // A click on the tab of page index.
    void ClickTab(int index);
    void CloseSheet();

    CPropertyPage& ActivePage() const;
    afx::Control& Model(int id) const;
    wxWindow& Window(int id) const;
    // The names of the commands received since the last call.
    std::vector<std::string> TakeCommands();
    // The records of one command received since the last call to TakeCommands.
    std::vector<CommandRecord> Sent(const std::string& name) const;
    // Saves what the sheet shows as a test artifact.
    void SaveArtifact(const std::string& name) const;

    wxui::WxWindowSystem m_windows;
    wxWeakRef<wxui::SheetWindow> m_window;
    UnexpectedDialogGuard m_dialogGuard{m_windows};
    std::vector<CommandRecord> m_records;

private:
    static HostSession* s_session;
};
