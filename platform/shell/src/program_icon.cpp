/*
 * Turns a program's path into an icon handle and remembers the answers. Find looks in two maps of
 * earlier results before it calls Lookup, which makes the path canonical, asks DesktopEntryIndex
 * for the icon and, if that is a name, IconThemes for its file.
 */
#include "shell/program_icon.h"

#include <algorithm>

#include "desktop_entries.h"
#include "icon_themes.h"
#include "shell/program_icon_lookup.h"

namespace shell {
namespace fs = std::filesystem;

namespace {

// The list shows 14 x 14 icons; a theme's nearest size is scaled when drawn.
constexpr int kIconSize = 14;

std::vector<fs::path> ThemeBaseDirs(const IconSearchPaths& paths) {
    std::vector<fs::path> dirs;
    // The home icon folder goes first because IconThemes lets earlier base dirs win.
    if (!paths.homeIconDir.empty()) dirs.push_back(paths.homeIconDir);
    for (const fs::path& dir : paths.dataDirs) dirs.push_back(dir / "icons");
    return dirs;
}

std::vector<fs::path> PixmapDirs(const IconSearchPaths& paths) {
    std::vector<fs::path> dirs;
    for (const fs::path& dir : paths.dataDirs) dirs.push_back(dir / "pixmaps");
    return dirs;
}

}  // namespace

// paths is moved from first, so the theme folders are taken from m_paths, which has to be
// initialised before m_themes.
ProgramIconLookup::ProgramIconLookup(IconSearchPaths paths, size_t recentPaths)
    : m_paths(std::move(paths)),
      m_themes(std::make_unique<IconThemes>(ThemeBaseDirs(m_paths), PixmapDirs(m_paths), m_paths.theme)),
      m_recentPaths(std::max<size_t>(recentPaths, 1)) {}

ProgramIconLookup::~ProgramIconLookup() = default;

HICON ProgramIconLookup::Find(const CString& programPath) {
    if (const auto recent = m_recent.find(programPath.str()); recent != m_recent.end()) return recent->second;
    HICON icon = nullptr;
    // A result still in the older map is taken before the swap below discards that map, and goes
    // back among the recent ones. Null results are stored too, so a program without an icon is not
    // looked up each time.
    if (const auto older = m_older.find(programPath.str()); older != m_older.end()) icon = older->second;
    else icon = Lookup(programPath);
    // With a limit of 2, A and B fill the recent map and C pushes both into the older one. Those
    // not asked for again before the next swap are dropped, so at most twice the limit is held.
    if (m_recent.size() >= m_recentPaths) {
        m_older = std::move(m_recent);
        m_recent.clear();
    }
    m_recent.emplace(programPath.str(), icon);
    return icon;
}

// A missing or unreadable program, or one no entry starts, simply has no icon. Only a full path
// names a program: a relative one would depend on the host's working folder.
HICON ProgramIconLookup::Lookup(const CString& programPath) {
    const fs::path given = ToUtf8(programPath);
    if (!given.is_absolute()) return nullptr;
    const fs::path program = CanonicalFile(given);
    if (program.empty()) return nullptr;
    // Reading the desktop entries is put off until an existing program is asked for, then done
    // once.
    if (!m_entries) m_entries = std::make_unique<DesktopEntryIndex>(m_paths.dataDirs, m_paths.programDirs);
    const std::string icon = m_entries->IconFor(program);
    if (icon.empty()) return nullptr;
    fs::path file = icon;
    if (icon.front() != '/') file = m_themes->Find(icon, kIconSize);
    else if (!IsReadableFile(file)) return nullptr;
    if (file.empty()) return nullptr;
    return afx::InternIcon({file.string(), {}, file.string()});
}

HICON ExtractProgramIcon(const CString& programPath) {
    // Built at the first call, so later changes to the environment have no effect.
    static ProgramIconLookup lookup(IconSearchPaths::FromEnvironment());
    return lookup.Find(programPath);
}

}  // namespace shell
