// Icon names to image files, through the icon themes installed under the base dirs.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace shell {

class IconThemes {
public:
    // baseDirs hold the themes (<base>/<theme>/index.theme); pixmapDirs the unthemed icons.
    IconThemes(std::vector<std::filesystem::path> baseDirs, std::vector<std::filesystem::path> pixmapDirs,
               std::string theme);

    // The file of the icon in the theme, its parents, hicolor, then the pixmap dirs: a directory
    // made for the size if there is one, else the nearest in size. Empty when none has it.
    std::filesystem::path Find(const std::string& name, int size);

private:
    enum class SizeType { Fixed, Scalable, Threshold };
    struct Directory {
        std::string name;
        SizeType type = SizeType::Threshold;
        int size = 0, minSize = 0, maxSize = 0, threshold = 2;
        bool Matches(int wanted) const;
        int Distance(int wanted) const;
    };
    struct Theme {
        std::vector<Directory> directories;
        std::vector<std::string> parents;
    };

    const Theme* Load(const std::string& name);
    std::vector<std::string> LookupOrder();
    std::filesystem::path FindInTheme(const std::string& themeName, const std::string& icon, int size);
    std::filesystem::path FindUnthemed(const std::string& icon) const;

    std::vector<std::filesystem::path> m_baseDirs, m_pixmapDirs;
    std::string m_theme;
    std::map<std::string, std::optional<Theme>> m_loaded;  // nullopt: no such theme
};

// A regular file the process may read.
bool IsReadableFile(const std::filesystem::path& path);

}  // namespace shell
