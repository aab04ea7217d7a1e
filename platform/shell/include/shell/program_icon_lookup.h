// How a desktop finds a program's icon: the desktop entry (XDG data dirs, "applications")
// whose Exec names the program, by its path or by a name that PATH resolves to it; then the
// entry's Icon, a file or a name looked up in the icon theme (the desktop's theme and its
// parents, then hicolor, then the unthemed pixmaps) near the list's 14 x 14 size, as PNG, SVG or
// XPM. ExtractProgramIcon uses one lookup built from the environment.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/cstring.h"
#include "afx/icons.h"

namespace shell {

struct IconSearchPaths {
    std::vector<std::filesystem::path> dataDirs;     // XDG data home first, then the data dirs
    std::filesystem::path homeIconDir;               // ~/.icons, searched before the data dirs' icons
    std::vector<std::filesystem::path> programDirs;  // PATH, for Exec names without a folder
    std::string theme;                               // the desktop's icon theme; empty for none

    // XDG_DATA_HOME, XDG_DATA_DIRS, HOME, PATH and the GTK settings' gtk-icon-theme-name, with
    // the XDG defaults where a variable is unset.
    static IconSearchPaths FromEnvironment();
};

class DesktopEntryIndex;
class IconThemes;

class ProgramIconLookup {
public:
    explicit ProgramIconLookup(IconSearchPaths paths, size_t recentPaths = kRecentPaths);
    ~ProgramIconLookup();
    ProgramIconLookup(const ProgramIconLookup&) = delete;
    ProgramIconLookup& operator=(const ProgramIconLookup&) = delete;

    // The most paths whose answers are kept between two turnovers of the cache: more than the
    // largest lists shown, so that a list shown again is answered from the cache.
    static constexpr size_t kRecentPaths = 131072;

    // The icon of the program file, or null. Answers are kept per path in two generations: the
    // paths asked for since the last turnover, and those of the turn before, which move up when
    // asked for again. When the recent generation holds recentPaths paths the older one is forgotten, so the
    // cache holds at most twice recentPaths paths, and a path asked for at least once per
    // turnover is looked up once. The desktop entries are read at the first call.
    HICON Find(const CString& programPath);

private:
    HICON Lookup(const CString& programPath);

    IconSearchPaths m_paths;
    std::unique_ptr<DesktopEntryIndex> m_entries;
    std::unique_ptr<IconThemes> m_themes;
    size_t m_recentPaths;
    std::unordered_map<std::u16string, HICON> m_recent, m_older;
};

}  // namespace shell
