// A page shown on the headless window system and answered by the script backend from fuzzed
// bytes, with the checks every page harness makes after each thing a person does.
//
// Input: one answer per line, "NAME[*][~][=N] ANSWER": the answer queued for the command NAME
// (repeated for every later call with "*", read as raw UTF-16LE units with "~", with ExecCMD
// returning N with "=N"). Commands without a queued answer are answered empty.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "afx/afx.h"
#include "afx/input.h"
#include "afx/property_sheet.h"
#include "headless/headless_window_system.h"
#include "resources/embedded_resources.h"
#include "service/backend.h"
#include "service/script_backend.h"
#include "support/invariants.h"

namespace fuzz {

inline CString AnswerText(std::string_view bytes, bool wide) {
    if (!wide) return FromUtf8(bytes);
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    return CString(std::move(units));
}

inline void QueueAnswer(service::ScriptBackend& script, std::string_view line) {
    const size_t blank = std::min(line.find(' '), line.size());
    std::string name(line.substr(0, blank));
    const std::string_view answer = line.substr(std::min(blank + 1, line.size()));
    int returned = 0;
    if (const size_t equals = name.find('='); equals != std::string::npos) {
        returned = std::atoi(name.c_str() + equals + 1);
        name.resize(equals);
    }
    bool repeat = false, wide = false;
    while (!name.empty() && (name.back() == '*' || name.back() == '~')) {
        (name.back() == '*' ? repeat : wide) = true;
        name.pop_back();
    }
    script.Enqueue(name, AnswerText(answer, wide), returned, repeat);
}

// No text a person can see, and no text the page sends, holds a NUL or a lone surrogate.
inline void RequireCleanPage(CPropertyPage& page) {
    if (!page.Dialog()) return;
    for (const auto& control : page.Dialog()->Controls()) {
        Require(HoldsOnlyCharacters(control->text), "a control's text holds characters only");
        for (const CString& entry : control->entries) Require(HoldsOnlyCharacters(entry), "a combo entry holds characters only");
        for (const afx::ListColumn& column : control->columns)
            Require(HoldsOnlyCharacters(column.title), "a column title holds characters only");
        for (const afx::ListRow& row : control->rows)
            for (const CString& cell : row.cells) Require(HoldsOnlyCharacters(cell), "a list cell holds characters only");
    }
}

inline void RequireCleanRecords(const service::ScriptBackend& script) {
    for (const CommandRecord& record : script.Records()) {
        for (const CString* field : {&record.CommandNumber, &record.FunctionModule, &record.Category, &record.CommandName,
                                     &record.Spare1, &record.CommandTag, &record.ParamText, &record.TypeText, &record.Spare2})
            Require(HoldsOnlyCharacters(*field), "a record sent holds characters only");
    }
}

inline void RequireCleanDialogs(const headless::HeadlessWindowSystem& windows) {
    for (const headless::ShownDialog& shown : windows.Shown()) {
        Require(shown.kind != headless::DialogKind::MessageBox || !shown.text.IsEmpty(), "a message box says something");
        Require(HoldsOnlyCharacters(shown.text) && HoldsOnlyCharacters(shown.caption), "a dialog holds characters only");
    }
}

// The module's resources, registered once for the whole run as the module registers them, and
// released when the run ends.
inline void RegisterModuleResources() {
    static const afx::ResourceSet resources{kNetpagesResources, kNetpagesResourceCount};
    static AFX_EXTENSION_MODULE module;
    static const bool registered = [] {
        Require(AfxInitExtensionModule(module, &resources), "the module's resources register");
        new CDynLinkLibrary(module);  // owned by the resource chain
        std::atexit([] { AfxTermExtensionModule(module); });
        return true;
    }();
    (void)registered;
}

// One input's session: a page of type PageClass alone in a sheet, answered from the input.
template <class PageClass>
class PageSession {
public:
    explicit PageSession(std::string_view input) {
        RegisterModuleResources();
        auto script = std::make_unique<service::ScriptBackend>();
        m_script = script.get();
        for (size_t start = 0; start < input.size();) {
            const size_t end = std::min(input.find('\n', start), input.size());
            QueueAnswer(*m_script, input.substr(start, end - start));
            start = end + 1;
        }
        service::InstallBackend(std::move(script));
        m_pages.AddTail(new PageClass());
        m_sheet = std::make_unique<afx::PropertySheet>(m_pages);
    }
    // What the session wrote to the debugger output goes with it: each input starts afresh.
    ~PageSession() {
        m_sheet.reset();
        service::InstallBackend(nullptr);
        base::DebugOutput::Instance().Clear();
    }

    CPropertyPage& Page() const { return m_sheet->Page(0); }
    headless::HeadlessWindowSystem& Windows() { return m_windows; }

    // Shows the page and checks it.
    void Show() {
        m_sheet->ShowPage(0);
        Check();
    }
    // An input a person gives; refused input (a disabled or hidden control) is fine.
    template <class Input>
    void Do(Input input) {
        input(Page());
        Check();
    }
    void Advance(int64_t ms) {
        m_windows.Advance(ms);
        Check();
    }

private:
    void Check() {
        RequireCleanPage(Page());
        RequireCleanRecords(*m_script);
        RequireCleanDialogs(m_windows);
    }

    headless::HeadlessWindowSystem m_windows;
    service::ScriptBackend* m_script = nullptr;
    CPtrList m_pages;
    std::unique_ptr<afx::PropertySheet> m_sheet;
};

}  // namespace fuzz
