/*
 * Builds a throwaway folder under the system's temporary directory and fills it with files,
 * symbolic links, folders and pipes for tests. The constructor makes the root, the methods resolve
 * their relative paths against it, and the destructor deletes it with all its contents. A failed
 * system call throws, so a test does not go on with half a tree.
 */
#include "fixture_tree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace netpages_test {

namespace {

void Require(bool done, const std::string& what) {
    if (!done) throw std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

FixtureTree::FixtureTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "netpages-fixture-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a writable buffer ending in NUL.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    Require(mkdtemp(name.data()) != nullptr, "mkdtemp");
    m_root = name.data();
}

FixtureTree::~FixtureTree() {
    std::error_code ignored;
    // Links are removed, not followed, so targets outside the tree stay untouched. The error code
    // keeps the destructor from throwing.
    std::filesystem::remove_all(m_root, ignored);
}

void FixtureTree::Write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path path = m_root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    Require(static_cast<bool>(file), "write " + path.string());
}

void FixtureTree::Link(const std::string& relative, const std::string& target) const {
    const std::filesystem::path path = m_root / relative;
    std::filesystem::create_directories(path.parent_path());
    // The target is stored unchecked and may not exist.
    Require(symlink(target.c_str(), path.c_str()) == 0, "symlink " + path.string());
}

void FixtureTree::Folder(const std::string& relative) const { std::filesystem::create_directories(m_root / relative); }

void FixtureTree::Fifo(const std::string& relative) const {
    const std::filesystem::path path = m_root / relative;
    std::filesystem::create_directories(path.parent_path());
    Require(mkfifo(path.c_str(), 0600) == 0, "mkfifo " + path.string());
}

void FixtureTree::Remove(const std::string& relative) const { std::filesystem::remove_all(m_root / relative); }

}  // namespace netpages_test
