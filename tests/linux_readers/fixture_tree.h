// A folder of files a test writes in place of /proc, /sys, lease folders or a resolver file, so
// that the backend's readers run on it without root. Removed with the object.
#pragma once

#include <filesystem>
#include <string>

namespace netpages_test {

class FixtureTree {
public:
    FixtureTree();
    ~FixtureTree();
    FixtureTree(const FixtureTree&) = delete;
    FixtureTree& operator=(const FixtureTree&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    std::filesystem::path operator/(const std::string& relative) const { return m_root / relative; }

    // Each makes the folders on the way.
    void Write(const std::string& relative, const std::string& bytes) const;
    void Link(const std::string& relative, const std::string& target) const;  // a symbolic link
    void Folder(const std::string& relative) const;
    void Fifo(const std::string& relative) const;  // a reader that opens it blocking would hang
    void Remove(const std::string& relative) const;

private:
    std::filesystem::path m_root;
};

}  // namespace netpages_test
