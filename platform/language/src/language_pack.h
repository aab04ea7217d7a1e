// The contents of one language file: what it says about itself and its texts by key.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "language/LanguageLibrary.h"

namespace language {

struct LanguagePack {
    tagReadXmlInfo info;
    std::unordered_map<std::u16string, CString> texts;
};

// nullopt when the text is not an XML document.
std::optional<LanguagePack> ParseLanguagePack(const CString& text);

}  // namespace language
