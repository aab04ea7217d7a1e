/*
 * Maps canonical program paths to icon names. The constructor walks the .desktop files of each
 * data dir once, takes the program word from Exec with ExecProgram, turns it into a path with
 * ResolveProgram and stores the pair. IconFor then only searches that map, so entries changed
 * later are not seen. Keys are made by CanonicalFile, and a path passed to IconFor must be
 * canonical in the same way to match.
 */
#include "desktop_entries.h"

#include <unistd.h>

#include <algorithm>
#include <set>
#include <system_error>

#include "key_file.h"

namespace shell {
namespace fs = std::filesystem;

namespace {

constexpr const char* kEntryGroup = "Desktop Entry";

// Desktop file ID: the path below the applications folder, with "/" turned into "-".
std::string DesktopFileId(const fs::path& relative) {
    // With "/" replaced, kde/konsole.desktop has the ID kde-konsole.desktop, the same as a file of
    // that name directly in the applications folder.
    std::string id = relative.generic_string();
    std::replace(id.begin(), id.end(), '/', '-');
    return id;
}

std::vector<fs::path> EntryFiles(const fs::path& applications) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(applications, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        if (it->path().extension() == ".desktop" && it->is_regular_file(error)) files.push_back(it->path());
    }
    // Directory iteration has no specified order. Sorting makes the entry that wins a shared ID or
    // program the same on each run.
    std::sort(files.begin(), files.end());
    return files;
}

fs::path ResolveProgram(const std::string& program, const std::vector<fs::path>& programDirs) {
    if (program.empty()) return {};
    if (program.front() == '/') return CanonicalFile(program);
    if (program.find('/') != std::string::npos) return {};
    for (const fs::path& dir : programDirs) {
        const fs::path candidate = dir / program;
        // X_OK also holds for a folder that can be searched, so CanonicalFile still has to confirm
        // a regular file; if it does not, the next dir is tried.
        if (access(candidate.c_str(), X_OK) != 0) continue;
        if (fs::path found = CanonicalFile(candidate); !found.empty()) return found;
    }
    return {};
}

}  // namespace

fs::path CanonicalFile(const fs::path& path) {
    std::error_code error;
    // Symbolic links are resolved here, so a link and its target give the same key.
    fs::path canonical = fs::canonical(path, error);
    if (error || !fs::is_regular_file(canonical, error)) return {};
    return canonical;
}

// Only blanks outside quotes end the word, and a backslash escapes only inside them: "/opt/my
// app/run" %U, quoted as shown, gives /opt/my app/run. Leading blanks are skipped because the word
// is still empty.
std::string ExecProgram(const std::string& exec) {
    std::string word;
    bool quoted = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char ch = exec[i];
        if (quoted) {
            if (ch == '\\' && i + 1 < exec.size()) word += exec[++i];
            else if (ch == '"') quoted = false;
            else word += ch;
        } else if (ch == ' ' || ch == '\t') {
            if (!word.empty()) break;
        } else if (ch == '"') {
            quoted = true;
        } else {
            word += ch;
        }
    }
    return word;
}

DesktopEntryIndex::DesktopEntryIndex(const std::vector<fs::path>& dataDirs, const std::vector<fs::path>& programDirs) {
    std::set<std::string> seen;
    for (const fs::path& dataDir : dataDirs) {
        const fs::path applications = dataDir / "applications";
        for (const fs::path& file : EntryFiles(applications)) {
            // The ID is recorded before the entry is read, so a hidden entry still blocks those of
            // later data dirs.
            if (!seen.insert(DesktopFileId(file.lexically_relative(applications))).second) continue;
            const KeyFile entry = KeyFile::Load(file);
            if (entry.Value(kEntryGroup, "Type") != "Application" || entry.Boolean(kEntryGroup, "Hidden")) continue;
            const std::string icon = entry.Text(kEntryGroup, "Icon");
            // Two layers are undone in order: Text replaces the key file's string escapes, then
            // ExecProgram removes the quoting.
            const fs::path program = ResolveProgram(ExecProgram(entry.Text(kEntryGroup, "Exec")), programDirs);
            // emplace keeps the icon of the first entry for a program. An entry without an icon is
            // not stored, so a later one can still supply it.
            if (!icon.empty() && !program.empty()) m_iconByProgram.emplace(program.string(), icon);
        }
    }
}

std::string DesktopEntryIndex::IconFor(const fs::path& canonicalProgram) const {
    const auto found = m_iconByProgram.find(canonicalProgram.string());
    return found == m_iconByProgram.end() ? std::string() : found->second;
}

}  // namespace shell
