/*
 * Opens the module's property sheet in a real window and lets a test drive it with clicks, look up
 * a control's model or window by id, and read back the commands the pages sent. The loaded session
 * is shared by the whole suite, while window, backend and records belong to one test. OpenSheet
 * has to come before a tab click or lookup, because these go through m_window.
 */
#include "module_sheet.h"

#include <cstdlib>
#include <filesystem>

#include <wx/notebook.h>

#include "gui_input.h"
#include "module_loader.h"
#include "wxui/page_view.h"
#include "wxui/screenshot.h"

namespace {

// Passes every record to the backend that answers and keeps a copy.
class RecordingBackend : public service::Backend {
public:
    RecordingBackend(std::unique_ptr<service::Backend> answering, std::vector<CommandRecord>& records)
        : m_answering(std::move(answering)), m_records(records) {}
    bool Open() override { return m_answering->Open(); }
    void Close() override { m_answering->Close(); }
    int Execute(const CommandRecord& record, CString& answer) override {
        // Recorded before it is answered, so a command that the backend refuses is in the list
        // too.
        m_records.push_back(record);
        return m_answering->Execute(record, answer);
    }
    bool Cancellable() const override { return m_answering->Cancellable(); }
    void Cancel() override { m_answering->Cancel(); }

private:
    std::unique_ptr<service::Backend> m_answering;
    // Held by reference: the fixture's vector has to outlive the installed backend.
    std::vector<CommandRecord>& m_records;
};

}  // namespace

HostSession* ModuleSheetTest::s_session = nullptr;

void ModuleSheetTest::SetUpTestSuite() {
    s_session = new HostSession;
    std::string error;
    if (!s_session->Load(ModuleLoader::DefaultModulePath(), error)) FAIL() << error;
}

void ModuleSheetTest::TearDownTestSuite() {
    delete s_session;
    s_session = nullptr;
}

void ModuleSheetTest::TearDown() {
    CloseSheet();
    service::InstallBackend(nullptr);
}

void ModuleSheetTest::OpenSheet(std::unique_ptr<service::Backend> backend) {
    // Installed before the sheet exists, so that what the pages send while opening is already
    // answered and recorded.
    service::InstallBackend(std::make_unique<RecordingBackend>(std::move(backend), m_records));
    std::string error;
    m_window = s_session->OpenSheet(m_windows, "netpages", error);
    ASSERT_TRUE(m_window) << error;
    m_window->Open();
    ASSERT_TRUE(gui::PumpUntil([this] { return m_window->IsShownOnScreen(); }));
    gui::Pump(300);
}

void ModuleSheetTest::ClickTab(int index) {
    auto* book = static_cast<wxNotebook*>(m_window->GetBookCtrl());
    // The tab under a point of the tab row, found by walking along it.
    const int row = book->GetPage(0)->GetPosition().y;
    // The first hit is at most a step inside the tab's left edge, so the click goes 10 pixels
    // further in: a tab starting at x = 101 is hit at 102 and clicked at 112.
    for (int x = 2; x < book->GetClientSize().x; x += 4) {
        if (book->HitTest(wxPoint(x, row / 2)) != index) continue;
        gui::ClickAt(*book, wxPoint(x + 10, row / 2));
        gui::Pump(300);
        return;
    }
    ADD_FAILURE() << "no tab " << index;
}

void ModuleSheetTest::CloseSheet() {
    if (!m_window) return;
    m_window->Close(true);  // whatever the pages hold: the next test needs the session
    // The weak reference turns null only once the window is destroyed, which takes event handling
    // after Close.
    gui::PumpUntil([this] { return !m_window; });
}

CPropertyPage& ModuleSheetTest::ActivePage() const { return m_window->View(m_window->ActivePage()).Page(); }

afx::Control& ModuleSheetTest::Model(int id) const {
    // Only the active page is searched, so ClickTab must have brought up the control's page first.
    afx::Control* control = ActivePage().Dialog()->Find(id);
    if (!control) throw std::runtime_error("no control " + std::to_string(id));
    return *control;
}

wxWindow& ModuleSheetTest::Window(int id) const {
    wxWindow* window = m_window->View(m_window->ActivePage()).ControlWindow(id);
    if (!window) throw std::runtime_error("no window for control " + std::to_string(id));
    return *window;
}

std::vector<std::string> ModuleSheetTest::TakeCommands() {
    std::vector<std::string> names;
    for (const CommandRecord& record : m_records) names.push_back(ToUtf8(record.CommandName));
    m_records.clear();
    return names;
}

// Leaves the records in place, unlike TakeCommands, which empties them; a test that needs both
// calls this one first.
std::vector<CommandRecord> ModuleSheetTest::Sent(const std::string& name) const {
    std::vector<CommandRecord> sent;
    for (const CommandRecord& record : m_records)
        if (ToUtf8(record.CommandName) == name) sent.push_back(record);
    return sent;
}

void ModuleSheetTest::SaveArtifact(const std::string& name) const {
    gui::Pump(200);  // what changed last is painted
    const char* folder = std::getenv("NETPAGES_TEST_ARTIFACTS");
    // An unset or empty variable falls back to the test framework's temporary folder.
    const std::filesystem::path dir = folder && *folder ? folder : testing::TempDir();
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(wxui::SaveScreenshot(*m_window, (dir / (name + ".png")).string()));
}
