// A page on the headless window system, answered by the script backend: the tests queue answers,
// drive the page as a person would and look at the records sent, the controls, the message boxes
// and the debugger output.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "afx/input.h"
#include "afx/property_sheet.h"
#include "cstring_printer.h"
#include "headless/headless_window_system.h"
#include "localization/module_state.h"
#include "resources/embedded_resources.h"
#include "service/backend.h"
#include "service/script_backend.h"

class PageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        base::DebugOutput::Instance().Clear();
        ASSERT_TRUE(AfxInitExtensionModule(m_module, &m_resources));
        new CDynLinkLibrary(m_module);  // owned by the chain
        auto script = std::make_unique<service::ScriptBackend>();
        m_script = script.get();
        service::InstallBackend(std::move(script));
        g_strLanguageFile.Empty();
    }

    void TearDown() override {
        m_sheet.reset();
        m_pages.RemoveAll();
        for (const std::string& failure : m_windows.Failures()) ADD_FAILURE() << failure;
        service::InstallBackend(nullptr);
        AfxTermExtensionModule(m_module);
    }

    // Creates the page and shows it as the only page of a sheet (window, OnInitDialog, OnSetActive).
    template <class Page>
    Page& ShowPage() {
        m_sheet.reset();  // a page shown before goes with its sheet
        m_pages.RemoveAll();
        auto* page = new Page();
        m_pages.AddTail(page);
        m_sheet = std::make_unique<afx::PropertySheet>(m_pages);
        EXPECT_TRUE(m_sheet->ShowPage(0));
        return *page;
    }

    CPropertyPage& Page() const { return m_sheet->Page(0); }
    afx::Control& Control(int id) const {
        afx::Control* control = Page().Dialog()->Find(id);
        if (!control) throw std::runtime_error("no control " + std::to_string(id));
        return *control;
    }
    std::string Text(int id) const { return ToUtf8(Control(id).wrapper->GetWindowText()); }
    // Every page gives its heading static the same font: height 26, weight 700, pitch and family
    // 32, face "宋体", all else 0.
    void ExpectHeadingFont(int id) const {
        const afx::FontSpec* font = Control(id).font;
        ASSERT_NE(font, nullptr) << "control " << id;
        EXPECT_EQ(font->height, 26);
        EXPECT_EQ(font->width, 0);
        EXPECT_EQ(font->weight, 700);
        EXPECT_EQ(font->charSet, 0);
        EXPECT_EQ(font->pitchAndFamily, 32);
        EXPECT_FALSE(font->italic || font->underline || font->strikeOut);
        EXPECT_EQ(ToUtf8(font->face), "宋体");
    }

    void Answer(std::string_view command, const std::string& utf8Answer, int returnValue = 0) {
        m_script->Enqueue(command, FromUtf8(utf8Answer), returnValue);
    }
    // The records sent since the last call, by command name.
    std::vector<CommandRecord> TakeRecords() {
        std::vector<CommandRecord> records = m_script->Records();
        m_script->ClearRecords();
        return records;
    }
    static std::vector<std::string> Names(const std::vector<CommandRecord>& records) {
        std::vector<std::string> names;
        for (const CommandRecord& record : records) names.push_back(ToUtf8(record.CommandName));
        return names;
    }
    // Debugger output written since the last call, one entry per write.
    std::vector<std::string> TakeDebugOutput() {
        std::vector<std::string> entries;
        for (const CString& entry : base::DebugOutput::Instance().Entries()) entries.push_back(ToUtf8(entry));
        base::DebugOutput::Instance().Clear();
        return entries;
    }
    // Texts of the message boxes shown since the last call.
    std::vector<std::string> TakeMessageBoxes() {
        std::vector<std::string> texts;
        for (const headless::ShownDialog& shown : m_windows.Shown())
            if (shown.kind == headless::DialogKind::MessageBox) texts.push_back(ToUtf8(shown.text));
        m_windows.ClearShown();
        return texts;
    }
    void ExpectMessageBox(int result = IDOK, int64_t openForMs = 0) {
        m_windows.Expect({headless::DialogKind::MessageBox, result, CString(), openForMs});
    }
    void ExpectFileDialog(int result, const std::string& path = {}) {
        m_windows.Expect({headless::DialogKind::FileDialog, result, FromUtf8(path), 0});
    }

    headless::HeadlessWindowSystem m_windows;
    service::ScriptBackend* m_script = nullptr;

private:
    const afx::ResourceSet m_resources{kNetpagesResources, kNetpagesResourceCount};
    AFX_EXTENSION_MODULE m_module;
    CPtrList m_pages;
    std::unique_ptr<afx::PropertySheet> m_sheet;
};
