// Switching the firewall and its port exceptions, checked by connections from a peer namespace and
// by `nft -j list table inet netpages`; a foreign table must list the same after every change.
#include <pugixml.hpp>

#include <fstream>
#include <sstream>

#include "firewall_namespace.h"
#include "service/command_error.h"

namespace netpages_test {
namespace {

using service::CommandError;
using service::nftables::Firewall;
using service::nftables::PortException;
using service::nftables::PortKey;
using service::nftables::PortSwitch;
using service::nftables::Protocol;

// Drives a Firewall through its public calls and judges every step from outside: by whether TCP
// and UDP get through from a peer address, by the installed table read as JSON, and by the
// exception list XML. The tests build their Firewall from the fixture's Options(); a second one
// made from the same options has only the saved state to go by. Refused changes are measured
// against snapshots of table, list and state file. The helper here reads that file whole, and a
// file that can't be opened gives an empty text.
std::string FileText(const std::string& path) {
    std::ifstream stream(path);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

TEST_F(FirewallTest, OnDropsWhatNoExceptionAllowsAndOffLetsEverythingThrough) {
    // Both ports have a listener, so a timeout below is the rules' doing and not a missing server.
    // 8002 never gets an exception and serves as the control for 8001.
    Listen(8001);
    Listen(8002);
    Firewall firewall(Options());
    EXPECT_FALSE(firewall.IsOn());
    EXPECT_TRUE(OurTable().is_null()) << "nothing is installed before the first change";

    firewall.SetEnabled(true);
    EXPECT_TRUE(firewall.IsOn());
    EXPECT_EQ(OurPolicy(), "drop");
    EXPECT_EQ(TcpFrom(kPeer, 8001), Reach::TimedOut);
    ExpectForeignTableUntouched();

    firewall.AddPort({8001, Protocol::Tcp, "web", "*", true});
    firewall.AddPort({9001, Protocol::Udp, "feed", "*", true});
    EXPECT_EQ(TcpFrom(kPeer, 8001), Reach::Connected);
    EXPECT_EQ(TcpFrom(kPeer, 8002), Reach::TimedOut);
    EXPECT_TRUE(UdpArrives(kPeer, 9001));
    EXPECT_FALSE(UdpArrives(kPeer, 9002));
    ExpectForeignTableUntouched();

    firewall.SetPortsEnabled({{PortKey{8001, Protocol::Tcp}, false}});
    EXPECT_EQ(TcpFrom(kPeer, 8001), Reach::TimedOut) << "a disabled exception blocks";
    firewall.SetPortsEnabled({{PortKey{8001, Protocol::Tcp}, true}});
    EXPECT_EQ(TcpFrom(kPeer, 8001), Reach::Connected);

    firewall.SetEnabled(false);
    EXPECT_FALSE(firewall.IsOn());
    // Switching off leaves the table installed with an accept policy, unlike the state before the
    // first change, where OurTable() is null.
    EXPECT_EQ(OurPolicy(), "accept");
    EXPECT_EQ(TcpFrom(kPeer, 8002), Reach::Connected);
    ExpectForeignTableUntouched();

    firewall.SetEnabled(true);
    EXPECT_EQ(TcpFrom(kPeer, 8001), Reach::Connected) << "the exceptions outlive off and on";
    EXPECT_EQ(TcpFrom(kPeer, 8002), Reach::TimedOut);

    firewall.RemovePort({8001, Protocol::Tcp});
    EXPECT_EQ(TcpFrom(kPeer, 8001), Reach::TimedOut) << "a removed exception blocks";
    ExpectForeignTableUntouched();
}

TEST_F(FirewallTest, ExceptionListShowsEveryExceptionInReadingOrder) {
    Firewall firewall(Options());
    firewall.AddProgram("/usr/local/bin/tool");
    firewall.AddPort({443, Protocol::Tcp, "secure web", "LocalSubNet", true});
    // One exception is switched off so that the expected text holds both Action values.
    firewall.SetPortsEnabled({{PortKey{443, Protocol::Tcp}, false}});
    EXPECT_EQ(firewall.ExceptionListXml(),
              "<Exceptions>\n"
              "  <Apps>\n"
              "    <Path>/usr/local/bin/tool</Path>\n"
              "    <Scope>*</Scope>\n"
              "    <Action>Enabled</Action>\n"
              "    <Name>tool</Name>\n"
              "  </Apps>\n"
              "  <Ports>\n"
              "    <Port>443</Port>\n"
              "    <Protocol>TCP</Protocol>\n"
              "    <Scope>LocalSubNet</Scope>\n"
              "    <Action>Disabled</Action>\n"
              "    <Name>secure web</Name>\n"
              "  </Ports>\n"
              "</Exceptions>\n");
    // The second object has seen none of the calls above, so equal XML means that path, scope,
    // name and switch state were all saved.
    EXPECT_EQ(Firewall(Options()).ExceptionListXml(), firewall.ExceptionListXml()) << "read back from the state file";
}

TEST_F(FirewallTest, RefusedChangesChangeNothing) {
    Firewall firewall(Options());
    firewall.SetEnabled(true);
    firewall.AddPort({8001, Protocol::Tcp, "web", "*", true});
    firewall.AddProgram("/usr/local/bin/tool");
    // Taken once, after both exceptions exist, and compared after every case: a change that slips
    // through one case also shows in the cases after it.
    const nlohmann::json table = OurTable();
    const std::string list = firewall.ExceptionListXml();
    const std::string saved = FileText(StateFile());

    struct Case {
        const char* why;
        std::function<void()> change;
    };
    // Exceptions are keyed by port and protocol together, which makes 8001 over UDP unknown
    // although 8001 over TCP is listed. The scope with /33 fails because an IPv4 prefix ends at
    // 32.
    const std::vector<Case> cases = {
        {"same port again", [&] { firewall.AddPort({8001, Protocol::Tcp, "again", "*", true}); }},
        {"no name", [&] { firewall.AddPort({8002, Protocol::Tcp, "", "*", true}); }},
        {"port 0", [&] { firewall.AddPort({0, Protocol::Tcp, "zero", "*", true}); }},
        {"no scope", [&] { firewall.AddPort({8002, Protocol::Tcp, "x", "192.0.2.0/33", true}); }},
        {"unknown port", [&] { firewall.RemovePort({8001, Protocol::Udp}); }},
        {"one unknown among known", [&] {
             // The known port stands first on purpose of the check: code that applied switches one
             // by one would have disabled 8001 before it met 8009. The list must be taken whole or
             // not at all.
             firewall.SetPortsEnabled({{PortKey{8001, Protocol::Tcp}, false}, {PortKey{8009, Protocol::Tcp}, false}});
         }},
        {"same program again", [&] { firewall.AddProgram("/usr/local/bin/tool"); }},
        {"not a full path", [&] { firewall.AddProgram("tool"); }},
        {"unknown program", [&] { firewall.RemoveProgram("/usr/local/bin/other"); }},
        {"unknown program among known", [&] {
             // Same order as for the ports: the listed program comes before the unknown one and
             // must still be enabled after the refusal.
             firewall.SetProgramsEnabled({{"/usr/local/bin/tool", false}, {"/usr/local/bin/other", false}});
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.why);
        EXPECT_THROW(test.change(), CommandError);
        EXPECT_EQ(OurTable(), table);
        EXPECT_EQ(firewall.ExceptionListXml(), list);
        EXPECT_EQ(FileText(StateFile()), saved);
    }
    ExpectForeignTableUntouched();
}

TEST_F(FirewallTest, ScopesLimitWhereTrafficMayComeFrom) {
    for (const uint16_t port : {8001, 8002, 8003}) Listen(port);
    Firewall firewall(Options());
    firewall.SetEnabled(true);
    firewall.AddPort({8001, Protocol::Tcp, "one host", kOtherPeer, true});
    firewall.AddPort({8002, Protocol::Tcp, "neighbours", "LocalSubNet", true});
    // A scope may mix IPv4 and IPv6 networks in one list. The peer's address lies in neither, so
    // 8003 stays shut although its exception is enabled.
    firewall.AddPort({8003, Protocol::Tcp, "elsewhere", "198.51.100.0/24,2001:db8::/64", true});
    EXPECT_EQ(TcpFrom(kOtherPeer, 8001), Reach::Connected);
    EXPECT_EQ(TcpFrom(kPeer, 8001), Reach::TimedOut);
    EXPECT_EQ(TcpFrom(kPeer, 8002), Reach::Connected) << "192.0.2.0/24 is this side's subnet";
    EXPECT_EQ(TcpFrom(kPeer, 8003), Reach::TimedOut);
}

TEST_F(FirewallTest, HostileNamesAndPathsRoundTripWithoutReachingTheKernel) {
    // Shell substitutions and separators, quotes, an option-like word, markup, non-ASCII letters,
    // and a line break with a brace. The text holding &amp; must come back with those five
    // characters, which fails if escaping is skipped or done twice.
    const std::vector<std::string> texts = {"$(touch /tmp/m1)", "a;touch /tmp/m2", "`touch /tmp/m3`", "\"q'", "-x",
                                            "*", "<b>&amp;", "ü-näme", "}\naccept"};
    Firewall firewall(Options());
    firewall.SetEnabled(true);
    // Each name takes its own port, 20000 to 20008 for the nine texts, since a second exception
    // for the same port and protocol would be refused.
    uint16_t port = 20000;
    for (const std::string& text : texts) {
        firewall.AddProgram("/opt/" + text);
        firewall.AddPort({port++, Protocol::Udp, text, "*", true});
    }
    pugi::xml_document answer;
    ASSERT_TRUE(answer.load_string(firewall.ExceptionListXml().c_str()));
    std::vector<std::string> paths;
    std::vector<std::string> names;
    // Apps and Ports are flat lists of repeated fields, so the nth Path belongs to the nth program
    // added and can be compared by index.
    for (pugi::xml_node path : answer.child("Exceptions").child("Apps").children("Path")) paths.push_back(path.text().get());
    for (pugi::xml_node name : answer.child("Exceptions").child("Ports").children("Name")) names.push_back(name.text().get());
    ASSERT_EQ(paths.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(paths[i], "/opt/" + texts[i]);
        EXPECT_EQ(names[i], texts[i]);
    }
    // Each text is searched as a complete JSON string, quotes and escapes included. So "*" matches
    // only a value that is exactly an asterisk, and the line break is looked for in its escaped
    // form.
    const std::string table = OurTable().dump();
    for (const std::string& text : texts) EXPECT_EQ(table.find(nlohmann::json(text).dump()), std::string::npos) << text;
    // These files would exist if a shell had run one of the touch commands in the texts.
    for (const char* marker : {"/tmp/m1", "/tmp/m2", "/tmp/m3"}) EXPECT_FALSE(std::filesystem::exists(marker)) << marker;
    for (const std::string& text : texts) firewall.RemoveProgram("/opt/" + text);
    ASSERT_TRUE(answer.load_string(firewall.ExceptionListXml().c_str()));
    EXPECT_FALSE(answer.child("Exceptions").child("Apps").child("Path"));
}

}  // namespace
}  // namespace netpages_test
