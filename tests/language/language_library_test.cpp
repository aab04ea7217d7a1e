// Finding language files and reading texts from them, including files that are not what they
// claim to be.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "language/LanguageLibrary.h"
#include "cstring_printer.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory of its own. The process ID in the name keeps test processes
// running side by side apart, and removing the directory afterwards keeps files from reaching the
// next test in the same process.
class LanguageLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        const std::string name = "language_library_test." + std::to_string(getpid());
        m_dir = fs::temp_directory_path() / name;
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    CString Write(const std::string& name, const std::string& contents) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test reads it. Binary mode keeps the bytes as given, and writing to
        // an existing name replaces its contents.
        std::ofstream(m_dir / name, std::ios::binary) << contents;
        return PathOf(name);
    }
    // Only builds the path and creates nothing, so it also serves for missing files; an empty name
    // gives the directory itself.
    CString PathOf(const std::string& name) const { return FromUtf8((m_dir / name).string()); }

    fs::path m_dir;
};

// Puts the texts in as raw markup without escaping, so a caller can pass elements that are
// incomplete or never closed.
std::string LanguageFile(const std::string& texts) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LanguageFile>\n" + texts + "\n</LanguageFile>\n";
}

constexpr const char* kAbout = "<About><Version>2.1</Version><Code>de</Code><Name>Deutsch</Name></About>";

TEST_F(LanguageLibraryTest, TextsByKey) {
    // The entries cover an empty value, a missing value, the value ahead of its key, a key given
    // twice, and character references.
    const CString file = Write("texts.xml", LanguageFile(
        "<Text><Key>IDS_PLAIN</Key><Value>Schließen</Value></Text>"
        "<Text><Key>IDS_EMPTY</Key><Value></Value></Text>"
        "<Text><Key>IDS_NO_VALUE</Key></Text>"
        "<Text><Value>Wert</Value><Key>IDS_REVERSED</Key></Text>"
        "<Text><Key>IDS_TWICE</Key><Value>first</Value></Text>"
        "<Text><Key>IDS_TWICE</Key><Value>second</Value></Text>"
        "<Text><Key>IDS_ESCAPED</Key><Value>&lt;TCP&gt; &amp; UDP&#0;</Value></Text>"
        "<Text><Value>no key</Value></Text>" + std::string(kAbout)));
    // The first of two entries with the same key wins, and a reference to character 0 comes back
    // as U+FFFD. The empty key must find nothing, although the file has an entry without a key
    // that could be mistaken for it.
    const struct {
        const char16_t* key;
        const char16_t* text;
    } cases[] = {
        {u"IDS_PLAIN", u"Schließen"}, {u"IDS_EMPTY", u""},        {u"IDS_NO_VALUE", u""},
        {u"IDS_REVERSED", u"Wert"},   {u"IDS_TWICE", u"first"},   {u"IDS_ESCAPED", u"<TCP> & UDP\uFFFD"},
        {u"IDS_MISSING", u""},        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadDataFromXml(file, c.key), c.text) << ToUtf8(CString(c.key));

    tagReadXmlInfo info;
    // The About section stands after the texts here, so it has to be found wherever it is among
    // the children.
    EXPECT_EQ(GetXmlFileInfo(file, &info), 1);
    EXPECT_EQ(info.strLanguageName, u"Deutsch");
    EXPECT_EQ(info.strLanguageCode, u"de");
    EXPECT_EQ(info.strFileVersion, u"2.1");
}

TEST_F(LanguageLibraryTest, CaptionsByTemplateAndControl) {
    const CString file = Write("captions.xml", LanguageFile(
        "<Text><Key>IDS_WFOK</Key><Value>OK</Value></Text>"
        "<Captions>"
        "<Caption><Dialog>13027</Dialog><Control>26132</Control><Value>Network settings</Value></Caption>"
        "<Caption><Value>Connection</Value><Control>13045</Control><Dialog>13027</Dialog></Caption>"
        "<Caption><Dialog>13028</Dialog><Control>26132</Control><Value>Other dialog</Value></Caption>"
        "<Caption><Dialog>13027</Dialog><Control>26132</Control><Value>second</Value></Caption>"
        "<Caption><Dialog>13027</Dialog><Control>1</Control><Value></Value></Caption>"
        "<Caption><Dialog>13027x</Dialog><Control>2</Control><Value>bad number</Value></Caption>"
        "<Caption><Control>3</Control><Value>no dialog</Value></Caption>"
        "<Caption><Dialog>13027</Dialog><Control>-1</Control><Value>no ID</Value></Caption>"
        "</Captions>"
        "<Caption><Dialog>13027</Dialog><Control>4</Control><Value>outside the section</Value></Caption>"));
    // Dialog and control must both match, and the first of two equal pairs wins: 13027/26132 gives
    // "Network settings", not "second". "13027x" does not count as 13027, so control 2 has no
    // caption, while -1 is looked up like other control numbers. Control 4 stands outside the
    // Captions section and is not found.
    const struct {
        unsigned dialog;
        int control;
        const char16_t* caption;
    } cases[] = {
        {13027, 26132, u"Network settings"}, {13027, 13045, u"Connection"}, {13028, 26132, u"Other dialog"},
        {13027, 1, u""},  {13027, 2, u""}, {13027, 3, u""}, {13027, -1, u"no ID"}, {13027, 4, u""}, {13033, 26132, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadCaptionFromXml(file, c.dialog, c.control), c.caption) << c.dialog << "/" << c.control;
    EXPECT_EQ(ReadDataFromXml(file, u"IDS_WFOK"), u"OK");
    EXPECT_EQ(ReadCaptionFromXml(PathOf("missing.xml"), 13027, 26132), u"");
}

TEST_F(LanguageLibraryTest, NoFileGivesNothing) {
    mkfifo((m_dir / "fifo").c_str(), 0600);  // opening it for reading would wait for a writer
    // An empty path, a missing file, a directory and a pipe. The last path continues after a null
    // character: cut off there, it would name the pipe again, so it has to be refused as a whole.
    const CString paths[] = {u"", PathOf("missing.xml"), PathOf(""), PathOf("fifo"),
                             CString(std::u16string(PathOf("fifo").str() + u'\0' + u"x"))};
    for (const CString& path : paths) {
        EXPECT_EQ(FindXmlFile(path), u"") << ToUtf8(path);
        EXPECT_EQ(ReadDataFromXml(path, u"IDS_WFOK"), u"") << ToUtf8(path);
        // The fields start with old text to show that a failed read clears them instead of leaving
        // them alone.
        tagReadXmlInfo info{u"stale", u"stale", u"stale"};
        EXPECT_EQ(GetXmlFileInfo(path, &info), 0) << ToUtf8(path);
        EXPECT_EQ(info.strLanguageName, u"");
        EXPECT_EQ(info.strLanguageCode, u"");
        EXPECT_EQ(info.strFileVersion, u"");
    }
    // With no file to read, a null info pointer must be tolerated.
    EXPECT_EQ(GetXmlFileInfo(u"", nullptr), 0);
}

TEST_F(LanguageLibraryTest, HostileFilesHaveNoTexts) {
    const std::string text = "<Text><Key>IDS_WFOK</Key><Value>OK</Value></Text>";
    std::string deep;
    for (int i = 0; i < 100'000; ++i) deep += "<e>";
    // The unclosed, huge and deep files all hold a complete IDS_WFOK entry ahead of the fault, so
    // an empty result shows that the file is refused as a whole. The padding of the huge file
    // alone fills the limit, and the elements around it exceed it. The binary contents are given
    // with a length because they begin with a zero byte.
    const struct {
        const char* name;
        std::string contents;
    } files[] = {
        {"empty.xml", ""},
        {"not-xml.xml", "IDS_WFOK=OK\n"},
        {"binary.xml", std::string("\0\xff\xfe<\0T\0", 8)},
        {"unclosed.xml", "<LanguageFile>" + text},
        {"huge.xml", LanguageFile(text + std::string(kMaxLanguageFileBytes, ' '))},
        {"deep.xml", LanguageFile(text + deep)},
    };
    for (const auto& f : files) {
        const CString file = Write(f.name, f.contents);
        EXPECT_EQ(FindXmlFile(file), file) << "a readable file is found, whatever it holds";
        EXPECT_EQ(ReadDataFromXml(file, u"IDS_WFOK"), u"") << f.name;
        tagReadXmlInfo info;
        EXPECT_EQ(GetXmlFileInfo(file, &info), 0) << f.name;
    }
}

TEST_F(LanguageLibraryTest, ChangedFileIsReadAgain) {
    const CString file = Write("changing.xml", LanguageFile("<Text><Key>IDS_WFOK</Key><Value>OK</Value></Text>"));
    EXPECT_EQ(ReadDataFromXml(file, u"IDS_WFOK"), u"OK");
    // "Okay" is longer than "OK", so the file changes in size even if both writes fall on the same
    // timestamp.
    Write("changing.xml", LanguageFile("<Text><Key>IDS_WFOK</Key><Value>Okay</Value></Text>"));
    EXPECT_EQ(ReadDataFromXml(file, u"IDS_WFOK"), u"Okay");
    // A text read earlier must not outlive its file.
    fs::remove(m_dir / "changing.xml");
    EXPECT_EQ(ReadDataFromXml(file, u"IDS_WFOK"), u"");
}

}  // namespace
