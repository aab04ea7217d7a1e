// One page shown as the only page of a sheet on the headless window system, answered by the
// script it is given: what the page benchmarks measure.
#pragma once

#include <memory>

#include "afx/afx.h"
#include "afx/property_sheet.h"
#include "headless/headless_window_system.h"
#include "resources/embedded_resources.h"
#include "service/backend.h"
#include "service/script_backend.h"

template <class PageClass>
class ShownPage {
public:
    explicit ShownPage(std::unique_ptr<service::ScriptBackend> script) {
        AfxInitExtensionModule(m_module, &m_resources);
        new CDynLinkLibrary(m_module);
        service::InstallBackend(std::move(script));
        m_page = new PageClass();
        m_pages.AddTail(m_page);
        m_sheet = std::make_unique<afx::PropertySheet>(m_pages);
        m_sheet->ShowPage(0);
    }
    ~ShownPage() {
        m_sheet.reset();
        service::InstallBackend(nullptr);
        AfxTermExtensionModule(m_module);
    }
    ShownPage(const ShownPage&) = delete;
    ShownPage& operator=(const ShownPage&) = delete;

    PageClass& Page() { return *m_page; }

private:
    headless::HeadlessWindowSystem m_windows;
    const afx::ResourceSet m_resources{kNetpagesResources, kNetpagesResourceCount};
    AFX_EXTENSION_MODULE m_module;
    CPtrList m_pages;
    PageClass* m_page = nullptr;
    std::unique_ptr<afx::PropertySheet> m_sheet;
};
