// Reading the children of an answer's root element.
#pragma once

#include "markup/Markup.h"

namespace ipconfig {

// The text of the next child of that name after the child found last; empty when there is none.
inline CString ChildData(CMarkup& xml, const char16_t* name) {
    return xml.FindChildElem(name) ? xml.GetChildData() : CString();
}

}  // namespace ipconfig
