/*
 * Puts name servers into the resolver's file and later restores what was there.
 * ResolverFile::Write keeps a copy of the file before the first change and builds each version
 * from that copy, so repeated writes do not pile up. Whether the kept copy exists tells if the
 * file is currently replaced.
 */
#include "resolver_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "service/command_error.h"
#include "service/ipv4.h"
#include "service/state_file.h"

namespace service::netconfig {

namespace {

bool IsNameserverLine(const std::string& line) {
    std::istringstream words(line);
    std::string keyword;
    return words >> keyword && keyword == "nameserver";
}

// In place rather than renamed over: /etc/resolv.conf is often a mount point (containers,
// `ip netns exec`), which a rename cannot replace.
void Overwrite(const std::filesystem::path& file, const std::string& content) {
    const int descriptor = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    bool written = descriptor >= 0 && write(descriptor, content.data(), content.size()) ==
                                          static_cast<ssize_t>(content.size());
    // The error number is saved first because close may overwrite it.
    const int code = errno;
    if (descriptor >= 0) written = close(descriptor) == 0 && written;
    if (!written) throw CommandError("cannot write " + file.string() + ": " + std::strerror(code));
}

std::string Content(const std::string& original, const std::vector<uint32_t>& servers, const std::filesystem::path& kept) {
    std::string content = "# Name servers set by netpages; the file this replaced is kept in " + kept.string() + "\n";
    for (const uint32_t server : servers) content += "nameserver " + FormatIpv4(server) + "\n";
    std::istringstream lines(original);
    for (std::string line; std::getline(lines, line);)
        if (!IsNameserverLine(line)) content += line + "\n";
    return content;
}

// The state file functions report failure as runtime_error, while Write promises its callers
// CommandError.
template <class Step>
auto Checked(Step step) {
    try {
        return step();
    } catch (const std::runtime_error& error) {
        throw CommandError(error.what());
    }
}

}  // namespace

ResolverFile::ResolverFile(std::filesystem::path file, std::filesystem::path keptOriginal)
    : m_file(std::move(file)), m_keptOriginal(std::move(keptOriginal)) {}

void ResolverFile::Write(const std::vector<uint32_t>& servers) const {
    if (std::filesystem::is_symlink(m_file))
        throw CommandError(m_file.string() + " is a symbolic link, kept by another program; the name servers were not written");
    std::optional<std::string> original = Checked([&] { return ReadStateFile(m_keptOriginal); });
    if (servers.empty()) {
        if (!original) return;
        // The copy is removed only after the file is restored; if Overwrite throws, it remains for
        // another attempt.
        Overwrite(m_file, *original);
        std::filesystem::remove(m_keptOriginal);
        return;
    }
    if (!original) {
        original = Checked([&] { return ReadStateFile(m_file); }).value_or("");
        // The copy must be stored before the file is overwritten, or a failure in between would
        // lose the original.
        Checked([&] { WriteStateFile(m_keptOriginal, *original); });
    }
    Overwrite(m_file, Content(*original, servers, m_keptOriginal));
}

}  // namespace service::netconfig
