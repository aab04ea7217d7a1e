#include "locale_language.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A literal, not a CString: the module's load hook asks before the library's initialisers run.
constexpr const char16_t* kEnglishFolder = u"English";

enum class Language { Chinese, English, Other };

// "zh_CN.UTF-8", "zh_TW", "zh": Chinese; "en_GB", "C", "POSIX", "de_DE": as their names say.
Language OfLocaleName(std::string_view name) {
    const std::string_view code = name.substr(0, name.find_first_of("_.@"));
    if (code == "zh") return Language::Chinese;
    if (code == "en" || code == "C" || code == "POSIX") return Language::English;
    return Language::Other;
}

Language OfPreferenceList(std::string_view list) {
    for (size_t start = 0; start <= list.size();) {
        const size_t end = std::min(list.find(':', start), list.size());
        const Language language = OfLocaleName(list.substr(start, end - start));
        if (language != Language::Other) return language;
        start = end + 1;
    }
    return Language::Other;
}

}  // namespace

CString LocaleLanguageFolder() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        const Language language = std::string_view(name) == "LANGUAGE" ? OfPreferenceList(value) : OfLocaleName(value);
        return language == Language::Chinese ? CString() : CString(kEnglishFolder);
    }
    return CString(kEnglishFolder);
}
