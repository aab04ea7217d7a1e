// Where this desktop keeps applications, icons and programs, from the environment.
#include <cstdlib>
#include <sstream>

#include "key_file.h"
#include "shell/program_icon_lookup.h"

namespace shell {
namespace fs = std::filesystem;

namespace {

// An unset variable reads as an empty one; a std::string must not be made from a null pointer.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A colon-separated list of folders; relative entries are ignored, as the XDG rules ask.
std::vector<fs::path> FolderList(const std::string& list) {
    std::vector<fs::path> folders;
    std::stringstream in(list);
    // For "/usr/share::bin" only /usr/share is kept.
    for (std::string item; std::getline(in, item, ':');)
        if (!item.empty() && item.front() == '/') folders.emplace_back(item);
    return folders;
}

// A relative value counts as unset and gives the fallback.
fs::path FolderOr(const char* variable, const fs::path& fallback) {
    const std::string value = Environment(variable);
    return !value.empty() && value.front() == '/' ? fs::path(value) : fallback;
}

std::vector<fs::path> FoldersOr(const char* variable, const char* fallback) {
    std::vector<fs::path> folders = FolderList(Environment(variable));
    // The fallback also applies when the variable is set but holds no absolute folder.
    return folders.empty() ? FolderList(fallback) : folders;
}

// The icon theme GTK programs show, from the user's settings first.
std::string DesktopIconTheme(const fs::path& home) {
    std::vector<fs::path> configDirs{FolderOr("XDG_CONFIG_HOME", home / ".config")};
    for (const fs::path& dir : FoldersOr("XDG_CONFIG_DIRS", "/etc/xdg")) configDirs.push_back(dir);
    for (const fs::path& dir : configDirs) {
        const std::string theme = KeyFile::Load(dir / "gtk-3.0" / "settings.ini").Value("Settings", "gtk-icon-theme-name");
        // A missing settings file reads as empty, so the search goes on to the next folder.
        if (!theme.empty()) return theme;
    }
    // Without a theme name, IconThemes starts from hicolor alone.
    return {};
}

}  // namespace

IconSearchPaths IconSearchPaths::FromEnvironment() {
    const fs::path home = Environment("HOME");
    IconSearchPaths paths;
    // The order of dataDirs is their precedence: the user's folder comes first, so its desktop
    // entries and icons win over those of the system folders.
    paths.dataDirs.push_back(FolderOr("XDG_DATA_HOME", home / ".local" / "share"));
    for (const fs::path& dir : FoldersOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) paths.dataDirs.push_back(dir);
    // Without HOME this would be the relative path .icons; left empty, the folder is skipped by
    // ThemeBaseDirs.
    if (!home.empty()) paths.homeIconDir = home / ".icons";
    // Kept in the order of PATH, so ResolveProgram takes a program from the earliest folder that
    // has it.
    paths.programDirs = FolderList(Environment("PATH"));
    paths.theme = DesktopIconTheme(home);
    return paths;
}

}  // namespace shell
