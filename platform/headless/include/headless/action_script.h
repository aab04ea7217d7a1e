// A file of user actions, one per line, run against a property sheet on the headless window
// system; the language is documented in docs/headless.md. Inputs go to the active page.
#pragma once

#include <functional>
#include <istream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "afx/property_sheet.h"
#include "afx/sheet_closing.h"
#include "headless/headless_window_system.h"

namespace headless {

struct Action {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
};

class ActionScript {
public:
    // False with a message naming the line when the text is not a valid script.
    bool Parse(std::istream& in, std::string& error);
    // Adds to a dump what the host knows beyond the sheet (the service's notice).
    using DumpExtras = std::function<void(nlohmann::json& dump)>;

    // Runs every action; the result is the list of dumps taken, the last one at the end. texts
    // are the sheet's own, for its question on closing.
    nlohmann::json Run(afx::PropertySheet& sheet, HeadlessWindowSystem& system, const afx::SheetTexts& texts = {},
                       const DumpExtras& extras = {}) const;

private:
    std::vector<Action> m_actions;
};

}  // namespace headless
