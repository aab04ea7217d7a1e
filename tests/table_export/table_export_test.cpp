// The rows a person exports: CSV and JSON texts of a table (quoting, cells a spreadsheet would
// run, programs' rows told apart), the format a word or a file name names, and a file written
// whole or not at all.
#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "table_export/table_export.h"

namespace {

namespace fs = std::filesystem;
using table_export::Format;

// Two columns and one row whose second cell is a plain x, so an expected line also shows that the
// separator after the tested cell stays. Being ungrouped, it gets no kind column.
table_export::Table OneCell(const char16_t* cell) {
    return {{u"a", u"b"}, {{{CString(cell), u"x"}, false}}, false};
}

// A text that starts like a formula gets an apostrophe in front, while a plain number keeps its
// sign: -2+3 becomes '-2+3, but -1.50 and +12 stay as they are. The HYPERLINK cell needs both
// treatments, and its expected line has the apostrophe inside the quotes and the inner quotes
// doubled.
TEST(TableCsv, QuotesWhatWouldSplitACellAndDisarmsFormulas) {
    const struct {
        const char16_t* cell;
        const char* line;
    } cases[] = {
        {u"sshd", "sshd,x"},
        {u"a,b", "\"a,b\",x"},
        {u"say \"hi\"", "\"say \"\"hi\"\"\",x"},
        {u"two\nlines", "\"two\nlines\",x"},
        {u"=HYPERLINK(\"http://203.0.113.9\")", "\"'=HYPERLINK(\"\"http://203.0.113.9\"\")\",x"},
        {u"@SUM(A1)", "'@SUM(A1),x"},
        {u"-2+3", "'-2+3,x"},
        {u"-1.50", "-1.50,x"},
        {u"+12", "+12,x"},
        {u"网络", "网络,x"},
        {u"", ",x"},
    };
    for (const auto& c : cases) {
        const std::string csv = table_export::AsCsv(OneCell(c.cell));
        // The header is five characters, a,b and CR LF, so the row starts at offset 5.
        EXPECT_EQ(csv.substr(0, 5), "a,b\r\n");
        EXPECT_EQ(csv.substr(5, std::string(c.line).size()), c.line) << csv;
        EXPECT_EQ(csv.substr(csv.size() - 2), "\r\n");
    }
}

TEST(TableText, GroupedRowsSayWhatTheyAreAndShortRowsAreFilled) {
    // The second row has one cell for two columns. The missing one is filled with an empty text,
    // seen as the trailing comma in the CSV and as "" in the JSON.
    const table_export::Table table{{u"Process", u"Down"}, {{{u"firefox", u"40.00"}, true}, {{u"firefox"}, false}}, true};
    EXPECT_EQ(table_export::AsCsv(table), "kind,Process,Down\r\nprogram,firefox,40.00\r\nconnection,firefox,\r\n");
    const nlohmann::json json = nlohmann::json::parse(table_export::AsJson(table));
    EXPECT_EQ(json, nlohmann::json::parse(R"({"columns": ["Process", "Down"], "grouped": true, "rows": [
        {"cells": ["firefox", "40.00"], "program": true}, {"cells": ["firefox", ""], "program": false}]})"));
    const nlohmann::json flat = nlohmann::json::parse(table_export::AsJson({{u"a"}, {}, false}));
    EXPECT_EQ(flat, nlohmann::json::parse(R"({"columns": ["a"], "grouped": false, "rows": []})"));
}

// A word must match in case, so CSV names nothing, while a file's ending may be in capitals, as
// list.JSON shows.
TEST(TableFormat, IsNamedByAWordOrAFileName) {
    EXPECT_EQ(table_export::FormatNamed("csv"), Format::Csv);
    EXPECT_EQ(table_export::FormatNamed("json"), Format::Json);
    EXPECT_EQ(table_export::FormatNamed("CSV"), std::nullopt);
    EXPECT_EQ(table_export::FormatOfPath("/tmp/list.JSON"), Format::Json);
    EXPECT_EQ(table_export::FormatOfPath("list.csv"), Format::Csv);
    // The ending is looked for in the last component, so the folder a.json names no format.
    EXPECT_EQ(table_export::FormatOfPath("/tmp/a.json/list"), std::nullopt);
    EXPECT_EQ(table_export::FormatOfPath("list.txt"), std::nullopt);
}

// Works in a folder named after the process ID, so that test processes running at once do not
// disturb each other's files.
class TableFile : public testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("table_export_test." + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    static std::string Slurp(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Counts what lies directly in the folder, which would reveal a temporary file left behind by
    // a save.
    size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator())); }
    fs::path m_dir;
};

TEST_F(TableFile, IsWrittenWholeOrLeftAsItWas) {
    const fs::path file = m_dir / "list.csv";
    std::string error;
    ASSERT_TRUE(table_export::SaveText(file, "first\r\n", error)) << error;
    ASSERT_TRUE(table_export::SaveText(file, "second\r\n", error)) << error;
    EXPECT_EQ(Slurp(file), "second\r\n");
    EXPECT_EQ(Entries(), 1u);
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    EXPECT_FALSE(table_export::SaveText((m_dir / "none" / "list.csv").string(), "x", error));
    EXPECT_EQ(error, (m_dir / "none" / "list.csv").string() + ": No such file or directory");
    // A folder where the file should be: refused, nothing left behind.
    fs::create_directory(m_dir / "folder");
    EXPECT_FALSE(table_export::SaveText((m_dir / "folder").string(), "x", error));
    // The two are list.csv and the folder itself; the refused saves added nothing.
    EXPECT_EQ(Entries(), 2u);
    EXPECT_FALSE(table_export::SaveText("", "x", error));
}

}  // namespace
