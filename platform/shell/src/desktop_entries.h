// The applications' desktop entries, by the program each one starts.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace shell {

class DesktopEntryIndex {
public:
    // Reads every entry under <data dir>/applications. Of entries with the same desktop file ID
    // the one of the earlier data dir counts, also when it is hidden (deleted). Only applications
    // with an Exec and an Icon are kept; their program is the first word of Exec, a path, or a
    // name looked up in programDirs.
    DesktopEntryIndex(const std::vector<std::filesystem::path>& dataDirs,
                      const std::vector<std::filesystem::path>& programDirs);

    // The Icon value of the first entry that starts this program (a canonical path); empty when
    // none does.
    std::string IconFor(const std::filesystem::path& canonicalProgram) const;

private:
    std::unordered_map<std::string, std::string> m_iconByProgram;
};

// The program an Exec value starts: its first word, with the quoting of desktop entries undone.
std::string ExecProgram(const std::string& exec);

// The canonical path of an existing regular file; empty otherwise.
std::filesystem::path CanonicalFile(const std::filesystem::path& path);

}  // namespace shell
