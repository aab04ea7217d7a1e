/*
 * Finds the image file for an icon name by trying themes in order and, within each, directories by
 * how well their size fits. Find gets the order from LookupOrder, searches each theme with
 * FindInTheme and ends with FindUnthemed. Load parses a theme's index on first use and keeps the
 * result in m_loaded, which the other steps share, so index changes are not noticed afterwards.
 * Image files are looked for on disk at each call.
 */
#include "icon_themes.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <sstream>
#include <system_error>

#include "key_file.h"

namespace shell {
namespace fs = std::filesystem;

namespace {

constexpr const char* kThemeGroup = "Icon Theme";
constexpr const char* kExtensions[] = {".png", ".svg", ".xpm"};

std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> items;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) items.push_back(item);
    return items;
}

}  // namespace

// The type is tested as well because access alone would also accept a readable folder.
bool IsReadableFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && access(path.c_str(), R_OK) == 0;
}

// A Threshold directory of size 16 with threshold 2 matches 14 to 18; a Fixed one of size 16
// matches 16 alone.
bool IconThemes::Directory::Matches(int wanted) const {
    switch (type) {
        case SizeType::Fixed: return size == wanted;
        case SizeType::Scalable: return minSize <= wanted && wanted <= maxSize;
        case SizeType::Threshold: return size - threshold <= wanted && wanted <= size + threshold;
    }
    return false;
}

// Pixels from the wanted size to the nearer end of the directory's range, 0 inside it. A Scalable
// range of 16 to 48 gives 2 for 14 and 16 for 64; for Fixed both ends are the size itself.
int IconThemes::Directory::Distance(int wanted) const {
    int low = size, high = size;
    if (type == SizeType::Scalable) low = minSize, high = maxSize;
    if (type == SizeType::Threshold) low = size - threshold, high = size + threshold;
    return wanted < low ? low - wanted : wanted > high ? wanted - high : 0;
}

IconThemes::IconThemes(std::vector<fs::path> baseDirs, std::vector<fs::path> pixmapDirs, std::string theme)
    : m_baseDirs(std::move(baseDirs)), m_pixmapDirs(std::move(pixmapDirs)), m_theme(std::move(theme)) {}

// The index of the first base dir that has the theme. Directories for other scales than 1 are
// for high-density screens and left out.
const IconThemes::Theme* IconThemes::Load(const std::string& name) {
    if (auto loaded = m_loaded.find(name); loaded != m_loaded.end()) return loaded->second ? &*loaded->second : nullptr;
    // The empty slot is stored before the search, so a theme that is not found is remembered as
    // missing. Adding to a std::map does not move its elements, so pointers returned earlier stay
    // valid.
    std::optional<Theme>& slot = m_loaded[name];
    for (const fs::path& base : m_baseDirs) {
        const fs::path indexFile = base / name / "index.theme";
        if (!IsReadableFile(indexFile)) continue;
        const KeyFile index = KeyFile::Load(indexFile);
        Theme theme;
        theme.parents = SplitList(index.Value(kThemeGroup, "Inherits"));
        for (const std::string& dir : SplitList(index.Value(kThemeGroup, "Directories"))) {
            if (!index.HasGroup(dir) || index.Integer(dir, "Scale", 1) != 1) continue;
            Directory directory;
            directory.name = dir;
            directory.size = index.Integer(dir, "Size", 0);
            // Size has to be read first, since it is the fallback for both limits.
            directory.minSize = index.Integer(dir, "MinSize", directory.size);
            directory.maxSize = index.Integer(dir, "MaxSize", directory.size);
            directory.threshold = index.Integer(dir, "Threshold", 2);
            const std::string type = index.Value(dir, "Type");
            // A missing or unknown Type counts as Threshold.
            directory.type = type == "Fixed"      ? SizeType::Fixed
                             : type == "Scalable" ? SizeType::Scalable
                                                  : SizeType::Threshold;
            theme.directories.push_back(std::move(directory));
        }
        slot = std::move(theme);
        break;
    }
    return slot ? &*slot : nullptr;
}

// The desktop's theme, then its parents depth first, then hicolor, each once.
std::vector<std::string> IconThemes::LookupOrder() {
    std::vector<std::string> order;
    std::set<std::string> seen;
    std::vector<std::string> pending;
    if (!m_theme.empty()) pending.push_back(m_theme);
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        // Guards against themes that inherit each other in a circle, and keeps a shared parent at
        // its first place.
        if (!seen.insert(name).second) continue;
        const Theme* theme = Load(name);
        if (!theme) continue;
        order.push_back(name);
        // The last parent is pushed first, so that the first one is popped next. If A inherits B
        // and C, and B inherits D, the order is A, B, D, C.
        for (auto parent = theme->parents.rbegin(); parent != theme->parents.rend(); ++parent) pending.push_back(*parent);
    }
    if (!seen.count("hicolor") && Load("hicolor")) order.push_back("hicolor");
    return order;
}

// The theme must be one that Load finds, as the names from LookupOrder are, because the pointer is
// used without a test.
fs::path IconThemes::FindInTheme(const std::string& themeName, const std::string& icon, int size) {
    const Theme* theme = Load(themeName);
    fs::path closest;
    int closestDistance = INT_MAX;
    // The first pass takes only directories that match the size and returns the first file found.
    // The second takes the rest and keeps the nearest: for 14, with Fixed directories of 16 and
    // 24, the distances are 2 and 10, so 16 wins.
    for (const bool exactOnly : {true, false}) {
        for (const Directory& directory : theme->directories) {
            if (exactOnly != directory.Matches(size)) continue;
            const int distance = directory.Distance(size);
            // Spares the disk lookups for a directory that cannot improve the result; at equal
            // distance the one listed earlier stays.
            if (!exactOnly && distance >= closestDistance) continue;
            for (const fs::path& base : m_baseDirs) {
                for (const char* extension : kExtensions) {
                    // The extension is appended, not replaced, so a name with dots such as
                    // org.example.App stays whole. Earlier base dirs go before later ones, and
                    // within each .png before .svg before .xpm.
                    const fs::path file = base / themeName / directory.name / (icon + extension);
                    if (!IsReadableFile(file)) continue;
                    if (exactOnly) return file;
                    if (distance < closestDistance) closest = file, closestDistance = distance;
                }
            }
        }
    }
    return closest;
}

fs::path IconThemes::FindUnthemed(const std::string& icon) const {
    for (const fs::path& dir : m_pixmapDirs)
        for (const char* extension : kExtensions)
            if (const fs::path file = dir / (icon + extension); IsReadableFile(file)) return file;
    return {};
}

fs::path IconThemes::Find(const std::string& name, int size) {
    // A slash would let the name lead out of the theme's directories; absolute icon paths are
    // handled by ProgramIconLookup::Lookup.
    if (name.empty() || name.find('/') != std::string::npos) return {};
    // The first theme with the icon in whatever size wins, even where a parent has the exact size.
    for (const std::string& theme : LookupOrder())
        if (fs::path file = FindInTheme(theme, name, size); !file.empty()) return file;
    return FindUnthemed(name);
}

}  // namespace shell
