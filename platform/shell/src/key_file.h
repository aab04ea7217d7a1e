// The key files of the desktop: desktop entries, icon theme indexes and GTK settings.
// "[Group]" lines open groups, "Key=Value" lines fill them; blanks around the "=" and comment
// lines ("#") are ignored, and of a key given twice in a group the first counts.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace shell {

class KeyFile {
public:
    // A file that cannot be read, is no regular file or is larger than 1 MiB reads as empty.
    static KeyFile Load(const std::filesystem::path& file);

    bool HasGroup(const std::string& group) const { return m_groups.count(group) != 0; }
    // The raw value; empty when the group or key is missing.
    std::string Value(const std::string& group, const std::string& key) const;
    // The value with the string escapes \s \n \t \r \\ replaced.
    std::string Text(const std::string& group, const std::string& key) const;
    int Integer(const std::string& group, const std::string& key, int fallback) const;
    bool Boolean(const std::string& group, const std::string& key) const { return Value(group, key) == "true"; }

private:
    std::map<std::string, std::map<std::string, std::string>> m_groups;
};

}  // namespace shell
