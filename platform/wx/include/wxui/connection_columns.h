// Which columns of a list hold a connection's rates, program name and program path, learnt from
// its cells without the page's help: the rates are the first two neighbouring columns whose cells
// all read as numbers with a point (blank cells aside), the path the column whose cells all begin
// with "/", the name the column that most often holds the path's last part.
#pragma once

#include <vector>

#include "afx/control_model.h"

namespace wxui {

struct ConnectionColumns {
    int download = -1, upload = -1;
    int name = -1, path = -1;
    bool HasRates() const { return download >= 0; }
    bool HasProgram() const { return name >= 0 || path >= 0; }
    bool operator==(const ConnectionColumns&) const = default;
};

// Reads the first kSample rows.
ConnectionColumns LearnConnectionColumns(const afx::Control& list);

}  // namespace wxui
