/*
 * Checks that the embedded pictures are well-formed XPM and have their expected sizes. Each
 * parameter gives a folder, an id and a size; the test builds the file name from the first two,
 * gets the bytes through EmbeddedFile and hands them to ParseXpm. That function splits the text
 * into its quoted strings and reads them by position: header, colours, pixel rows. It reports
 * faults as test failures and still returns what it has read, so the size checks run on a partly
 * filled Xpm too.
 */
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "embedded_file.h"
#include "resources/resource_ids.h"

namespace {

struct Xpm {
    // Zero until a header is read, so a text without any strings also fails the size comparisons.
    int width = 0, height = 0, colors = 0, charsPerPixel = 0;
    std::map<std::string, std::string> colorOf;  // pixel key -> colour ("None" is transparent)
    std::vector<std::string> rows;
};

// The quoted strings of an XPM3 file, in order (our files never quote a quote).
std::vector<std::string> QuotedStrings(std::string_view text) {
    std::vector<std::string> strings;
    for (std::size_t open = text.find('"'); open != std::string_view::npos; open = text.find('"', open + 1)) {
        const std::size_t close = text.find('"', open + 1);
        if (close == std::string_view::npos) break;
        strings.emplace_back(text.substr(open + 1, close - open - 1));
        // Continue behind the closing quote; otherwise it would be taken for the opening quote of
        // the next string.
        open = close;
    }
    return strings;
}

// Reads header, colour table and pixel rows; adds a test failure for anything malformed.
Xpm ParseXpm(std::string_view text) {
    Xpm xpm;
    EXPECT_TRUE(text.starts_with("/* XPM */")) << "not XPM3";
    const auto strings = QuotedStrings(text);
    if (strings.empty()) {
        ADD_FAILURE() << "no values";
        return xpm;
    }
    std::istringstream(strings[0]) >> xpm.width >> xpm.height >> xpm.colors >> xpm.charsPerPixel;
    EXPECT_TRUE(xpm.width > 0 && xpm.height > 0 && xpm.colors > 0 && xpm.charsPerPixel > 0) << strings[0];
    const std::size_t cpp = static_cast<std::size_t>(xpm.charsPerPixel);
    // One header, one string per colour and one per row: the header "32 32 3 1" calls for 1 + 3 +
    // 32 = 36. The count has to match before the code below picks strings by position.
    const std::size_t expected = 1 + static_cast<std::size_t>(xpm.colors + xpm.height);
    if (strings.size() != expected) {
        ADD_FAILURE() << strings.size() << " values, expected " << expected;
        return xpm;
    }
    for (int i = 1; i <= xpm.colors; ++i) {
        const std::string& line = strings[static_cast<std::size_t>(i)];
        // The key is cut off by length, not at a blank, because a blank can itself be a key
        // character. The min keeps substr from throwing when the line is shorter than the key.
        std::istringstream rest(line.substr(std::min(cpp, line.size())));
        std::string visual, colour;
        rest >> visual >> colour;
        EXPECT_EQ(visual, "c") << line;
        EXPECT_TRUE(colour == "None" || (colour.size() == 7 && colour[0] == '#')) << line;
        EXPECT_TRUE(xpm.colorOf.emplace(line.substr(0, cpp), colour).second) << "key defined twice: " << line;
    }
    xpm.rows.assign(strings.begin() + 1 + xpm.colors, strings.end());
    for (const std::string& row : xpm.rows) {
        EXPECT_EQ(row.size(), static_cast<std::size_t>(xpm.width) * cpp) << row;
        // Steps by whole keys: with two characters per pixel, a row of width 32 has 64 characters
        // and 32 lookups.
        for (std::size_t x = 0; x + cpp <= row.size(); x += cpp)
            EXPECT_TRUE(xpm.colorOf.contains(row.substr(x, cpp))) << "undefined key in " << row;
    }
    return xpm;
}

struct ImageCase {
    const char* folder;
    unsigned id;
    int width, height;
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.folder << "/" << c.id; }

class Image : public ::testing::TestWithParam<ImageCase> {};

}  // namespace

TEST_P(Image, IsWellFormedXpmOfItsSize) {
    const ImageCase& want = GetParam();
    const auto text = EmbeddedFile(std::string(want.folder) + "/" + std::to_string(want.id) + ".xpm");
    ASSERT_TRUE(text);
    const Xpm xpm = ParseXpm(*text);
    EXPECT_EQ(xpm.width, want.width);
    EXPECT_EQ(xpm.height, want.height);
    EXPECT_EQ(xpm.rows.size(), static_cast<std::size_t>(want.height));
}

INSTANTIATE_TEST_SUITE_P(
    Resources, Image,
    ::testing::Values(ImageCase{"icons", IDI_NETWORK_CONFIG, 32, 32}, ImageCase{"icons", IDI_CONNECTION_MONITOR, 32, 32},
                      ImageCase{"icons", IDI_PROGRAM, 32, 32}, ImageCase{"icons", IDI_FIREWALL, 32, 32},
                      ImageCase{"icons", IDI_FIREWALL_ON, 32, 32}, ImageCase{"icons", IDI_FIREWALL_OFF, 32, 32},
                      ImageCase{"icons", IDI_PORT, 32, 32}, ImageCase{"icons", IDI_NETWORK_PROGRAM, 32, 32},
                      ImageCase{"bitmaps", IDB_NETWORK_HEADING, 32, 30},
                      ImageCase{"bitmaps", IDB_FIREWALL_HEADING, 32, 32},
                      ImageCase{"bitmaps", IDB_FIREWALL_ON, 20, 20}, ImageCase{"bitmaps", IDB_FIREWALL_OFF, 20, 20},
                      ImageCase{"bitmaps", IDB_MONITOR_HEADING, 32, 32}),
    [](const auto& info) { return std::string(info.param.folder) + std::to_string(info.param.id); });
