/*
 * Reads a settings file within a size limit and turns its bytes into UTF-8, choosing the encoding
 * by the leading byte-order mark. Text without a mark passes through unchanged.
 */
#include "settings_file.h"

#include "base/debug_output.h"
#include "files/bounds.h"
#include "files/regular_file.h"

namespace afx {
namespace {

// The units after the byte-order mark; a dangling last byte is dropped, and unpaired surrogates
// become U+FFFD in the UTF-8 text.
std::string FromUtf16(const std::string& bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Starts past the two bytes of the mark. In little-endian order the bytes 41 00 become (0x00
    // << 8 | 0x41), the letter 'A'.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first)));
    }
    return ToUtf8(std::u16string_view(units));
}

std::string Decode(std::string bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return bytes.substr(3);
    if (bytes.starts_with("\xFF\xFE")) return FromUtf16(bytes, false);
    if (bytes.starts_with("\xFE\xFF")) return FromUtf16(bytes, true);
    return bytes;
}

}  // namespace

std::optional<std::string> ReadSettingsText(const std::string& path) {
    try {
        std::optional<std::string> bytes = files::ReadRegularFileIfPresent(path, files::kMaxSettingsFileBytes);
        if (!bytes) return std::nullopt;
        return Decode(std::move(*bytes));
    } catch (const files::FileError& error) {
        OutputDebugString(FromUtf8(std::string("settings file ") + error.what()));
        return std::nullopt;
    }
}

}  // namespace afx
