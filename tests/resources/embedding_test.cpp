/*
 * Compares the resource table built into the tests with the folder it comes from, in both
 * directions. FilesOnDisk reads the expected files into a map from relative path to bytes, and the
 * test fills a second map of the same shape from the table. An absent, extra, repeated or altered
 * entry then shows as a difference between the two.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "embedded_file.h"

namespace fs = std::filesystem;

namespace {

// What the build must embed: strings.xml and every file of the three picture and template folders.
std::map<std::string, std::string> FilesOnDisk() {
    const fs::path root = NETPAGES_RESOURCE_DIR;
    std::map<std::string, std::string> files;
    auto add = [&](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // The key has forward slashes on any platform, because the table's names are compared with
        // it literally.
        files[fs::relative(path, root).generic_string()] = bytes.str();
    };
    add(root / "strings.xml");
    for (const char* folder : {"dialogs", "icons", "bitmaps"})
        for (const auto& entry : fs::directory_iterator(root / folder)) add(entry.path());
    return files;
}

}  // namespace

TEST(Embedding, TableHoldsEveryResourceFileByteForByte) {
    const auto expected = FilesOnDisk();
    std::map<std::string, std::string> embedded;
    for (std::size_t i = 0; i < kNetpagesResourceCount; ++i) {
        const afx::ResourceFile& file = kNetpagesResources[i];
        embedded[file.name] = std::string(reinterpret_cast<const char*>(file.data), file.size);
        // This reads one byte past size: the data must end in a zero that size does not count.
        EXPECT_EQ(file.data[file.size], 0) << file.name << " is not terminated";
    }
    // Equal names collapse into one map entry, so a repeated name leaves the map smaller than the
    // table.
    EXPECT_EQ(embedded.size(), kNetpagesResourceCount) << "a name is embedded twice";
    for (const auto& [name, bytes] : expected) {
        const auto found = embedded.find(name);
        ASSERT_NE(found, embedded.end()) << name << " is not embedded";
        EXPECT_TRUE(found->second == bytes) << name << " differs from its file";
    }
    EXPECT_EQ(embedded.size(), expected.size()) << "something is embedded that is not a resource file";
}
