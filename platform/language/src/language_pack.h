// The contents of one language file: what it says about itself and its texts by key.
#pragma once

#include <optional>
#include <string>
#include <map>
#include <unordered_map>
#include <utility>

#include "language/LanguageLibrary.h"

namespace language {

struct LanguagePack {
    tagReadXmlInfo info;
    std::unordered_map<std::u16string, CString> texts;
    // By dialog template and control ID.
    std::map<std::pair<unsigned, int>, CString> captions;
};

// nullopt when the text is not an XML document.
std::optional<LanguagePack> ParseLanguagePack(const CString& text);

}  // namespace language
