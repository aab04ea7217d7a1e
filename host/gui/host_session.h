// One run of the GUI host: the module loaded as a host loads it, its pages handed over into a
// property sheet, and the sheet's window over them.
#pragma once

#include <memory>
#include <string>

#include "afx/property_sheet.h"
#include "afx/ptr_list.h"

#include <wx/string.h>

#include "module_loader.h"

namespace wxui {
class SheetWindow;
class WxWindowSystem;
}  // namespace wxui

class HostSession {
public:
    HostSession() = default;
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // The machine the pages show, named in the notice bar ("" for this one).
    void SetMachine(std::string machine) { m_machine = std::move(machine); }
    // False with a message in error when the module or its export cannot be found.
    bool Load(const std::string& modulePath, std::string& error);
    // Asks the module for its pages and makes a sheet window over them, not yet shown, whose
    // notice bar tells the service's failures; null with a message when the module hands over
    // none. The pages of an earlier sheet are destroyed.
    wxui::SheetWindow* OpenSheet(wxui::WxWindowSystem& windows, const wxString& title, std::string& error);
    // Destroys the pages the window left, then unloads the module.
    void Close();

private:
    static void AwaitCommandsIn(wxui::SheetWindow& sheet);

    ModuleLoader m_module;
    std::unique_ptr<afx::PropertySheet> m_sheet;
    std::string m_machine;
};
