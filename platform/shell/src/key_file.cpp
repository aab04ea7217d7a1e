/*
 * Reads a key file into a map of groups, each a map of keys to raw values, and answers lookups
 * from it. Load trims and sorts the lines into groups; Value finds the raw text, which Text
 * unescapes and Integer parses. Failures end in empty strings or the fallback, so callers need no
 * error path.
 */
#include "key_file.h"

#include <charconv>
#include <sstream>

#include "files/bounds.h"
#include "files/regular_file.h"

namespace shell {
namespace {

// A file that cannot be used (not a regular file, too large) reads as a file without keys.
std::string FileText(const std::filesystem::path& file) {
    try {
        return files::ReadRegularFile(file.string(), files::kMaxKeyFileBytes);
    } catch (const files::FileError&) {
        return {};
    }
}

// The carriage return is among the blanks, so lines ending in CR LF read like those ending in LF.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

KeyFile KeyFile::Load(const std::filesystem::path& file) {
    KeyFile keys;
    std::istringstream in(FileText(file));
    std::string line, group;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            // A lone "[" or "]" fails one of the two tests above, so the line has at least two
            // characters and the length cannot wrap around.
            group = line.substr(1, line.size() - 2);
            // Creates the group even if no key follows, which HasGroup relies on. A repeated
            // header goes on filling the same group.
            keys.m_groups[group];
            continue;
        }
        // Only the first "=" splits the line: Exec=env A=1 run has the value "env A=1 run".
        const size_t equals = line.find('=');
        if (equals == std::string::npos || group.empty()) continue;
        keys.m_groups[group].emplace(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
    }
    return keys;
}

std::string KeyFile::Value(const std::string& group, const std::string& key) const {
    const auto found = m_groups.find(group);
    if (found == m_groups.end()) return {};
    const auto value = found->second.find(key);
    return value == found->second.end() ? std::string() : value->second;
}

std::string KeyFile::Text(const std::string& group, const std::string& key) const {
    const std::string raw = Value(group, key);
    std::string text;
    for (size_t i = 0; i < raw.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            text += raw[i];
            continue;
        }
        switch (raw[++i]) {
            case 's': text += ' '; break;
            case 'n': text += '\n'; break;
            case 't': text += '\t'; break;
            case 'r': text += '\r'; break;
            // Covers the double backslash, which becomes one; an unknown escape loses its
            // backslash.
            default: text += raw[i]; break;
        }
    }
    return text;
}

int KeyFile::Integer(const std::string& group, const std::string& key, int fallback) const {
    const std::string raw = Value(group, key);
    int value = fallback;
    const auto result = std::from_chars(raw.data(), raw.data() + raw.size(), value);
    // The whole value must be a number in range: "48px" sets value to 48 but stops early, so the
    // fallback is returned.
    return result.ec == std::errc() && result.ptr == raw.data() + raw.size() ? value : fallback;
}

}  // namespace shell
