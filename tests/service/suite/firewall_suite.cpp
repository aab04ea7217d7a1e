#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "service/firewall_params.h"
#include "service_suite.h"

namespace service::suite {
namespace {

using Names_ = std::vector<std::string>;

// Files of this machine to name in program exceptions; the suite's far machines see its files too,
// so the folder is open to every user.
class ProgramFolder {
public:
    ProgramFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "netpages-suite-programs.XXXXXX").string();
        m_root = mkdtemp(name.data()) ? name : "";
        EXPECT_FALSE(m_root.empty());
        chmod(m_root.c_str(), 0755);
    }
    ~ProgramFolder() { std::filesystem::remove_all(m_root); }

    std::string Path(const std::string& name) const { return m_root + "/" + name; }
    // A file there, with its folders, executable or not.
    std::string File(const std::string& name, std::filesystem::perms mode = std::filesystem::perms(0755)) const {
        const std::string path = Path(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "#!/bin/sh\n";
        std::filesystem::permissions(path, mode);
        return path;
    }
    std::string Folder(const std::string& name) const {
        std::filesystem::create_directories(Path(name));
        return Path(name);
    }
    std::string Link(const std::string& name, const std::string& target) const {
        std::filesystem::create_symlink(target, Path(name));
        return Path(name);
    }

private:
    std::string m_root;
};

// The number goes in as given, so leading zeros reach the service. The name is not escaped; names
// with markup characters are sent through PortInfoDocument instead.
std::string PortInfo(const std::string& number, const std::string& protocol, const std::string& name) {
    return "<PortInfo>\n<PortNum>" + number + "</PortNum>\n<IPProtocol>" + protocol + "</IPProtocol>\n<Name>" + name +
           "</Name>\n</PortInfo>\n";
}

// A successful change answers empty text and a query answers a document starting with '<'; what
// remains is error text. The emptiness check comes first because front() needs a character.
bool IsError(const std::string& answer) { return !answer.empty() && answer.front() != '<'; }

}  // namespace

// Switching off first makes the result independent of the state the machine starts in.
TEST_P(FirewallSuite, SwitchesOffAndOn) {
    EXPECT_EQ(Send(Command::FirewallDisable), "");
    EXPECT_EQ(Send(Command::FirewallIsOn), "0");
    EXPECT_EQ(Send(Command::FirewallEnable), "");
    EXPECT_EQ(Send(Command::FirewallIsOn), "1");
}

TEST_P(FirewallSuite, ExceptionRunsCarryEveryElementInReadingOrder) {
    const std::string answer = Send(Command::FirewallGetException);
    // With no entries the loops check nothing, so the test also holds on a machine with empty
    // lists.
    for (const Elements& app : Runs(Children(answer, "Apps"), "Path"))
        EXPECT_EQ(Names(app), (Names_{"Path", "Scope", "Action", "Name"}));
    for (const Elements& port : Runs(Children(answer, "Ports"), "Port"))
        EXPECT_EQ(Names(port), (Names_{"Port", "Protocol", "Scope", "Action", "Name"}));
}

TEST_P(FirewallSuite, PortIsAddedDisabledAndRemoved) {
    // Scope and Action are not part of the request; the service fills them with "*" and "Enabled".
    const Elements added = {{"Port", "47001"}, {"Protocol", "UDP"}, {"Scope", "*"}, {"Action", "Enabled"}, {"Name", "Suite port"}};
    // Sends the query anew at each call, so each use below sees the current list.
    auto ports = [this] { return Runs(Children(Send(Command::FirewallGetException), "Ports"), "Port"); };
    const size_t before = ports().size();

    EXPECT_EQ(Send(Command::FirewallPortAdd, PortInfo("047001", "UDP", "Suite port"), "SZ"), "");
    // Stops here on failure, because back() below has to be the entry just added; new entries come
    // last.
    ASSERT_EQ(ports().size(), before + 1);
    EXPECT_EQ(ports().back(), added);
    // Neither the other name nor the missing zero makes this a new port: 047001 was stored as
    // 47001, and number and protocol match.
    EXPECT_TRUE(IsError(Send(Command::FirewallPortAdd, PortInfo("47001", "UDP", "Again"), "SZ"))) << "duplicate";

    // A disabled port stays in the list with its Action changed; only the remove command takes it
    // out.
    EXPECT_EQ(Send(Command::FirewallPortEnable,
                   "<Ports>\n<PortNum>47001</PortNum>\n<IPProtocol>UDP</IPProtocol>\n<Enable>0</Enable>\n</Ports>\n", "SZ"),
              "");
    EXPECT_EQ(Text(ports().back(), "Action"), "Disabled");

    EXPECT_EQ(Send(Command::FirewallPortRemove, "DW**47001%%SZ**UDP", "DWSZ"), "");
    EXPECT_EQ(ports().size(), before);
    EXPECT_TRUE(IsError(Send(Command::FirewallPortRemove, "DW**47001%%SZ**UDP", "DWSZ"))) << "unknown";
    EXPECT_TRUE(IsError(Send(Command::FirewallPortRemove, "", "DWSZ"))) << "a row without protocol";
}

TEST_P(FirewallSuite, ProgramIsAddedDisabledAndRemoved) {
    const ProgramFolder folder;
    const std::string path = folder.File("suite-tool");
    auto apps = [this] { return Runs(Children(Send(Command::FirewallGetException), "Apps"), "Path"); };
    const size_t before = apps().size();

    EXPECT_EQ(Send(Command::FirewallAppAdd, "SZ**" + path, "SZ"), "");
    ASSERT_EQ(apps().size(), before + 1);
    EXPECT_EQ(Text(apps().back(), "Path"), path);
    EXPECT_EQ(Text(apps().back(), "Action"), "Enabled");
    EXPECT_TRUE(IsError(Send(Command::FirewallAppAdd, "SZ**" + path, "SZ"))) << "duplicate";

    EXPECT_EQ(Send(Command::FirewallAppEnable, "<Apps>\n<AppPath>" + path + "</AppPath>\n<Enable>0</Enable>\n</Apps>\n", "SZ"),
              "");
    EXPECT_EQ(Text(apps().back(), "Action"), "Disabled");

    EXPECT_EQ(Send(Command::FirewallAppRemove, "SZ**" + path, "SZ"), "");
    EXPECT_EQ(apps().size(), before);
    EXPECT_TRUE(IsError(Send(Command::FirewallAppRemove, "SZ**" + path, "SZ"))) << "unknown";
}

TEST_P(FirewallSuite, EnableDocumentNamingAnUnknownEntryChangesNothing) {
    const ProgramFolder folder;
    const std::string path = folder.File("suite-tool");
    EXPECT_EQ(Send(Command::FirewallAppAdd, "SZ**" + path, "SZ"), "");
    const std::string before = Send(Command::FirewallGetException);
    EXPECT_TRUE(IsError(Send(Command::FirewallAppEnable,
                             "<Apps>\n<AppPath>" + path + "</AppPath>\n<Enable>0</Enable>\n<AppPath>/no/such/program</AppPath>\n"
                             "<Enable>0</Enable>\n</Apps>\n",
                             "SZ")));
    EXPECT_EQ(Send(Command::FirewallGetException), before);
    EXPECT_EQ(Send(Command::FirewallAppRemove, "SZ**" + path, "SZ"), "");
}

// The page sends the number as typed; zeros in front do not make another port.
TEST_P(FirewallSuite, PortNumberWithLeadingZerosIsThatPort) {
    auto ports = [this] { return Runs(Children(Send(Command::FirewallGetException), "Ports"), "Port"); };
    EXPECT_EQ(Send(Command::FirewallPortAdd, PortInfo("000000047002", "TCP", "Zeros"), "SZ"), "");
    EXPECT_EQ(Text(ports().back(), "Port"), "47002");
    // The same zeros are accepted for removal, so 000000047002 finds the entry stored as 47002.
    EXPECT_EQ(Send(Command::FirewallPortRemove, "DW**000000047002%%SZ**TCP", "DWSZ"), "");
}

// What is stored reads back exactly; what could not (a control character) is refused.
TEST_P(FirewallSuite, NamesAndPathsReadBackExactlyOrAreRefused) {
    const std::string name = "Suite <&> \"port\" 'x' 端口";
    const ProgramFolder folder;
    const std::string path = folder.File("suite tool/a&b <x>.bin");
    auto exceptions = [this] { return Send(Command::FirewallGetException); };
    EXPECT_EQ(Send(Command::FirewallPortAdd, PortInfoDocument("47003", "UDP", name), "SZ"), "");
    EXPECT_EQ(Text(Runs(Children(exceptions(), "Ports"), "Port").back(), "Name"), name);
    EXPECT_EQ(Send(Command::FirewallAppAdd, "SZ**" + path, "SZ"), "");
    const Elements app = Runs(Children(exceptions(), "Apps"), "Path").back();
    EXPECT_EQ(Text(app, "Path"), path);
    EXPECT_EQ(Text(app, "Name"), "a&b <x>.bin");

    const std::string before = exceptions();
    using namespace std::string_literals;
    for (const auto& [command, param] :
         {std::pair{Command::FirewallPortAdd, PortInfoDocument("47004", "TCP", "web\r\nport")},
          std::pair{Command::FirewallPortAdd, PortInfoDocument("47004", "TCP", "tab\tname")},
          std::pair{Command::FirewallAppAdd, "SZ**/usr/bin/a\0b"s}, std::pair{Command::FirewallAppAdd, "SZ**/usr/bin/a\nb"s}}) {
        const std::string answer = Send(command, param, "SZ");
        EXPECT_TRUE(IsError(answer)) << param;
        EXPECT_NE(answer.find("control character"), std::string::npos) << answer;
    }
    EXPECT_EQ(exceptions(), before);
    EXPECT_EQ(Send(Command::FirewallPortRemove, "DW**47003%%SZ**UDP", "DWSZ"), "");
    EXPECT_EQ(Send(Command::FirewallAppRemove, "SZ**" + path, "SZ"), "");
}

// A program exception is for a program of the machine: a path naming no executable file is
// refused with the reason, and nothing is listed.
TEST_P(FirewallSuite, ProgramExceptionNeedsAnExecutableFileOfTheMachine) {
    const ProgramFolder folder;
    const std::string before = Send(Command::FirewallGetException);
    const struct {
        const char* what;
        std::string path;
        const char* reason;
    } refused[] = {
        {"missing", folder.Path("missing"), "there is no program"},
        {"under a file", folder.File("plain") + "/tool", "there is no program"},
        {"folder", folder.Folder("tools"), "is a folder"},
        {"not executable", folder.File("notes.txt", std::filesystem::perms(0644)), "is not executable"},
        {"not a regular file", "/dev/null", "is not a regular file"},
        {"relative", "suite-tool", "not a full path"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const std::string answer = Send(Command::FirewallAppAdd, "SZ**" + c.path, "SZ");
        EXPECT_TRUE(IsError(answer)) << answer;
        EXPECT_NE(answer.find(c.reason), std::string::npos) << answer;
        EXPECT_EQ(Send(Command::FirewallGetException), before);
    }
    const std::string program = folder.File("tool");
    for (const std::string& path : {program, folder.Link("tool-link", program)}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Send(Command::FirewallAppAdd, "SZ**" + path, "SZ"), "");
        EXPECT_EQ(Send(Command::FirewallAppRemove, "SZ**" + path, "SZ"), "");
    }
}

}  // namespace service::suite
