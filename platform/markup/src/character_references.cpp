#include "character_references.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/cstring.h"

namespace markup {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kBeyondUnicode = 0x110000;

struct PredefinedEntity {
    std::string_view reference;
    char character;
};
constexpr std::array<PredefinedEntity, 5> kPredefinedEntities{
    {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}}};

struct Reference {
    size_t length;  // of the reference text, "&" to ";"
    char32_t character;
};

bool IsCharacter(char32_t value) { return value != 0 && value < kBeyondUnicode && (value < 0xD800 || value > 0xDFFF); }

int DigitValue(char ch, int base) {
    int value = -1;
    if (ch >= '0' && ch <= '9') value = ch - '0';
    else if (ch >= 'a' && ch <= 'f') value = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F') value = ch - 'A' + 10;
    // A hex letter gives 10 to 15, so in base 10 it ends the digits: "&#6A;" is then refused for
    // want of a ";".
    return value < base ? value : -1;
}

// "&#65;" or "&#x41;". The value saturates, so that no count of digits can wrap it around to a
// character.
std::optional<Reference> NumericReference(std::string_view text) {
    if (!text.starts_with("&#")) return std::nullopt;
    const bool hex = text.size() > 2 && text[2] == 'x';
    const int base = hex ? 16 : 10;
    size_t end = hex ? 3 : 2;
    const size_t firstDigit = end;
    char32_t value = 0;
    // The value before the cap is at most 0x110000 * 16 + 15, which fits in 32 bits.
    for (int digit = 0; end < text.size() && (digit = DigitValue(text[end], base)) >= 0; ++end)
        value = std::min<char32_t>(value * static_cast<char32_t>(base) + static_cast<char32_t>(digit), kBeyondUnicode);
    if (end == firstDigit || end >= text.size() || text[end] != ';') return std::nullopt;
    return Reference{end + 1, IsCharacter(value) ? value : kReplacement};
}

std::optional<Reference> ReferenceAt(std::string_view text) {
    for (const PredefinedEntity& entity : kPredefinedEntities)
        if (text.starts_with(entity.reference))
            return Reference{entity.reference.size(), static_cast<char32_t>(entity.character)};
    return NumericReference(text);
}

void AppendCharacter(std::string& out, char32_t character) {
    if (character < 0x10000) {
        const char16_t unit = static_cast<char16_t>(character);
        out += ToUtf8(std::u16string_view(&unit, 1));
        return;
    }
    // U+1F600 has the offset 0xF600, which gives the pair 0xD83D, 0xDE00.
    const char32_t offset = character - 0x10000;
    const char16_t pair[2] = {static_cast<char16_t>(0xD800 + (offset >> 10)),
                              static_cast<char16_t>(0xDC00 + (offset & 0x3FF))};
    out += ToUtf8(std::u16string_view(pair, 2));
}

}  // namespace

std::string DecodeReferences(std::string_view text) {
    std::string out;
    // No reference is shorter than its character in UTF-8 ("&#0;" has 4 bytes, U+FFFD 3), so the
    // output fits in this reservation.
    out.reserve(text.size());
    size_t start = 0;
    for (size_t amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&', start)) {
        out.append(text.substr(start, amp - start));
        const std::optional<Reference> reference = ReferenceAt(text.substr(amp));
        if (!reference) {
            out += '&';
            // Only the ampersand is passed over, so that a reference right behind it is still
            // found: "&&lt;" gives "&<".
            start = amp + 1;
            continue;
        }
        AppendCharacter(out, reference->character);
        start = amp + reference->length;
    }
    out.append(text.substr(start));
    return out;
}

}  // namespace markup
