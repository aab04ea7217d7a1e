// The program icon lookup on a desktop tree of its own in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/program_icon.h"
#include "shell/program_icon_lookup.h"

namespace {

namespace fs = std::filesystem;

// The fixture builds a small desktop tree in a temporary folder and points the lookup's search
// paths at it, so the icons installed on the machine do not matter. Tests write programs, desktop
// entries, themes and images with the helpers, then ask Found for the path of the icon chosen for
// a program. Found makes a new lookup per call, so files added or removed between two calls are
// taken into account; tests of the cache keep one lookup of their own instead.
class ProgramIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "netpages-icons-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer, and the folder's name is known only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        // The order is the order of precedence: entries under home are considered before those
        // under data.
        m_paths.dataDirs = {m_root / "home", m_root / "data"};
        m_paths.programDirs = {m_root / "bin"};
        // Every test begins with this hicolor theme. A test that needs other sizes writes the
        // theme again, which replaces the index file.
        Theme("hicolor", "", "16x16/apps:16:Threshold,48x48/apps:48:Threshold,scalable/apps:16:Scalable");
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Missing parent folders are created and an existing file is overwritten.
    void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    fs::path Program(const std::string& name) {
        const fs::path file = m_root / "bin" / name;
        Write(file, "#!/bin/sh\n");
        // A new file has no execute permission, so it is set explicitly; chmod is not reduced by
        // the umask.
        chmod(file.c_str(), 0755);
        return file;
    }
    // The body is appended after the fixed keys, so it consists of whole lines ending in a
    // newline. A test passes another type to get an entry that is no application.
    void Entry(const std::string& dataDir, const std::string& id, const std::string& body,
               const std::string& type = "Application") {
        Write(m_root / dataDir / "applications" / id, "[Desktop Entry]\nType=" + type + "\nName=X\n" + body);
    }
    // Directories as "name:size:type,...".
    void Theme(const std::string& name, const std::string& inherits, const std::string& directories) {
        std::string index = "[Icon Theme]\nName=" + name + "\nInherits=" + inherits + "\nDirectories=";
        // The groups are collected apart, because the Directories line must be complete within the
        // first group before another group begins.
        std::string groups;
        std::stringstream list(directories);
        for (std::string item; std::getline(list, item, ',');) {
            // In "16x16/apps:16:Threshold" the colons are at 10 and 13, so the size is the 13 - 10
            // - 1 = 2 characters from position 11.
            const size_t first = item.find(':'), second = item.rfind(':');
            const std::string dir = item.substr(0, first);
            index += dir + ",";
            groups += "\n[" + dir + "]\nSize=" + item.substr(first + 1, second - first - 1) + "\nType=" +
                      item.substr(second + 1) + "\nMinSize=1\nMaxSize=512\n";
        }
        Write(m_root / "data" / "icons" / name / "index.theme", index + "\n" + groups);
    }
    // The content is no real image. The tests compare paths, so it is enough that the file exists.
    fs::path Image(const std::string& relative) {
        const fs::path file = m_root / "data" / relative;
        Write(file, "image");
        return file;
    }
    std::string Found(const fs::path& program) {
        shell::ProgramIconLookup lookup(m_paths);
        HICON icon = lookup.Find(FromUtf8(program.string()));
        return icon ? icon->file : std::string("none");
    }

    fs::path m_root;
    shell::IconSearchPaths m_paths;
};

// One entry names its program by a bare name that must be found in programDirs, the other by a
// full path. That path contains a space, so it needs the quotes to stay one argument. Both carry
// further arguments, which must not take part in the comparison.
TEST_F(ProgramIconTest, FindsTheEntryByProgramPathOrByItsNameOnPath) {
    const fs::path editor = Program("editor");
    const fs::path viewer = Program("my viewer");
    const fs::path png = Image("icons/hicolor/16x16/apps/editor.png");
    const fs::path svg = Image("icons/hicolor/scalable/apps/viewer.svg");
    Entry("data", "editor.desktop", "Exec=editor %F\nIcon=editor\n");
    Entry("data", "viewer.desktop", "Exec=\"" + viewer.string() + "\" --new-window %U\nIcon=viewer\n");
    EXPECT_EQ(Found(editor), png.string());
    EXPECT_EQ(Found(viewer), svg.string());

    m_paths.programDirs.clear();  // "editor" names no program any more
    EXPECT_EQ(Found(editor), "none");
}

TEST_F(ProgramIconTest, TakesTheSizeNearestTheListsIcons) {
    const fs::path program = Program("tool");
    Entry("data", "tool.desktop", "Exec=" + program.string() + "\nIcon=tool\n");
    // The largest size is listed first, so taking the first directory that holds an image would
    // give the wrong answer.
    Theme("hicolor", "", "48x48/apps:48:Threshold,22x22/apps:22:Fixed,16x16/apps:16:Threshold");
    const fs::path big = Image("icons/hicolor/48x48/apps/tool.png");
    const fs::path near = Image("icons/hicolor/22x22/apps/tool.xpm");
    // The 22 pixel image wins over the 48 pixel one although it is an xpm, so size counts before
    // file format.
    EXPECT_EQ(Found(program), near.string());
    const fs::path fitting = Image("icons/hicolor/16x16/apps/tool.png");
    EXPECT_EQ(Found(program), fitting.string());
    (void)big;
}

// Images are added from the least preferred place upwards, and each new one must take over from
// those already there.
TEST_F(ProgramIconTest, PrefersTheDesktopThemeAndItsParentsThenHicolorThenPixmaps) {
    const fs::path program = Program("player");
    Entry("data", "player.desktop", "Exec=player\nIcon=player\n");
    Theme("Fancy", "Base", "16/apps:16:Fixed");
    Theme("Base", "", "16/apps:16:Fixed");
    const fs::path pixmap = Image("pixmaps/player.xpm");
    EXPECT_EQ(Found(program), pixmap.string());
    const fs::path hicolor = Image("icons/hicolor/16x16/apps/player.png");
    EXPECT_EQ(Found(program), hicolor.string());
    // Until now no desktop theme was set, so the lookup went straight to hicolor and the pixmaps
    // folder.
    m_paths.theme = "Fancy";
    const fs::path base = Image("icons/Base/16/apps/player.png");
    EXPECT_EQ(Found(program), base.string());
    // The theme's own svg beats its parent's png: the order of themes goes before the file format.
    const fs::path fancy = Image("icons/Fancy/16/apps/player.svg");
    EXPECT_EQ(Found(program), fancy.string());
}

// Entries are identified by file name. my-mail.desktop and mail.desktop are two entries, and the
// one in the earlier folder wins; a mail.desktop in home replaces the one in data altogether.
TEST_F(ProgramIconTest, EarlierDataDirsWinAndAHiddenEntryDeletesItsNamesake) {
    const fs::path program = Program("mail");
    const fs::path own = Image("own-mail.png");
    const fs::path system = Image("system-mail.png");
    Entry("data", "mail.desktop", "Exec=mail\nIcon=" + system.string() + "\n");
    Entry("home", "my-mail.desktop", "Exec=mail\nIcon=" + own.string() + "\n");
    EXPECT_EQ(Found(program), own.string());

    fs::remove(m_root / "home" / "applications" / "my-mail.desktop");
    Entry("home", "mail.desktop", "Exec=mail\nIcon=" + own.string() + "\nHidden=true\n");
    // The hidden entry gives no icon itself and also keeps the system one from being used, so the
    // result is none and not system-mail.png.
    EXPECT_EQ(Found(program), "none");
}

TEST_F(ProgramIconTest, MatchesThroughLinksAndIgnoresWhatIsNoProgram) {
    const fs::path program = Program("real-shell");
    // The entry starts the link while the lookup is asked for the real file, and then the reverse,
    // so both sides must be resolved before they are compared.
    fs::create_symlink(program, m_root / "bin" / "shell");
    const fs::path icon = Image("shell.png");
    Entry("data", "shell.desktop", "Exec=shell -l\nIcon=" + icon.string() + "\n");
    EXPECT_EQ(Found(program), icon.string());
    EXPECT_EQ(Found(m_root / "bin" / "shell"), icon.string());
    EXPECT_EQ(Found(m_root / "bin" / "missing"), "none");
    EXPECT_EQ(Found(m_root / "bin"), "none");
    EXPECT_EQ(Found(""), "none");
    const fs::path folder = fs::current_path();
    // Inside this folder the bare name does lead to an existing program, so the refusal can only
    // come from the path not being full. The working directory belongs to the whole process and is
    // put back for the checks that follow.
    fs::current_path(m_root / "bin");
    EXPECT_EQ(Found("real-shell"), "none");  // not a full path
    fs::current_path(folder);
    EXPECT_EQ(Found(m_root / "data" / "shell.png"), "none");  // a file no entry starts

    // Entries sorted before it that start nothing, or are no application, do not count.
    const fs::path other = Image("other.png");
    Entry("data", "broken.desktop", "Exec=\nIcon=" + other.string() + "\n");
    // This entry names the very program asked for, so its type alone keeps other.png from being
    // chosen.
    Entry("data", "link.desktop", "Exec=real-shell\nIcon=" + other.string() + "\n", "Link");
    EXPECT_EQ(Found(program), icon.string());
}

TEST_F(ProgramIconTest, KeepsTheAnswerPerPath) {
    const fs::path program = Program("clock");
    const fs::path icon = Image("clock.png");
    Entry("data", "clock.desktop", "Exec=clock\nIcon=" + icon.string() + "\n");
    // One lookup serves both calls here, since Found would begin with an empty cache each time.
    shell::ProgramIconLookup lookup(m_paths);
    HICON first = lookup.Find(FromUtf8(program.string()));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->source, icon.string());
    // With the image gone, a second search could not succeed, so the same handle must come from
    // the kept answer.
    fs::remove(icon);
    EXPECT_EQ(lookup.Find(FromUtf8(program.string())), first);
}

// Paths that are gone from the list are forgotten once enough others have been asked for, while a
// path asked for in every turn of the cache stays answered from it.
TEST_F(ProgramIconTest, ForgetsPathsNotAskedForInTwoTurnsOfTheCache) {
    const fs::path kept = Program("kept"), dropped = Program("dropped");
    const fs::path keptIcon = Image("kept.png"), droppedIcon = Image("dropped.png");
    Entry("data", "kept.desktop", "Exec=kept\nIcon=" + keptIcon.string() + "\n");
    Entry("data", "dropped.desktop", "Exec=dropped\nIcon=" + droppedIcon.string() + "\n");
    constexpr size_t kRecent = 1000;
    shell::ProgramIconLookup lookup(m_paths, kRecent);
    const CString keptPath = FromUtf8(kept.string()), droppedPath = FromUtf8(dropped.string());
    HICON keptFirst = lookup.Find(keptPath);
    ASSERT_NE(keptFirst, nullptr);
    ASSERT_NE(lookup.Find(droppedPath), nullptr);
    // From here on a found icon proves a kept answer, and a null one proves a new search.
    fs::remove(keptIcon);
    fs::remove(droppedIcon);
    CString other;
    // Three thousand other paths are asked for, enough for more than two turns of a cache of 1000.
    // The dropped path is not among them.
    for (size_t turn = 0; turn < 3 * kRecent; ++turn) {
        other.Format(_T("/nonexistent/netpages/program-%u"), static_cast<unsigned>(turn));
        lookup.Find(other);
        // The kept path is asked for every 500 paths, at 0, 500 and so on up to 2500, so at least
        // one request falls into each turn.
        if (turn % (kRecent / 2) == 0) {
            EXPECT_EQ(lookup.Find(keptPath), keptFirst);
        }
    }
    EXPECT_EQ(lookup.Find(keptPath), keptFirst);
    EXPECT_EQ(lookup.Find(droppedPath), nullptr);  // looked up afresh: its icon is gone
}

// This function takes no search paths and so uses the machine's own desktop. The result is still
// certain, because a missing file has no icon whatever is installed; the second path is simply no
// existing file here.
TEST(ProgramIcon, AFileThatIsNotThereHasNoIcon) {
    EXPECT_EQ(shell::ExtractProgramIcon(_T("/nonexistent/netpages/program")), nullptr);
    EXPECT_EQ(shell::ExtractProgramIcon(_T("C:\\Program Files\\App\\app.exe")), nullptr);
}

}  // namespace
