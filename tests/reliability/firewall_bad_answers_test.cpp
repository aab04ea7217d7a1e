// Bad answers to the firewall page's two queries, both asked when the page opens: the state and
// the exception list. Good answers follow; afterwards the state is read again and a program is
// added, as a person would.
#include "bad_answers.h"
#include "pages/firewall/firewall_page.h"
#include "resources/resource_ids.h"

namespace {

using namespace bad_answers;

// Both groups are written even when empty. A list that lacks Ports altogether has to be built by
// hand, as ListWithoutPorts does.
std::string Exceptions(const std::string& apps, const std::string& ports) {
    return Element("Exceptions", Element("Apps", apps) + Element("Ports", ports));
}
// Path has to come before Name: ListNameBeforePath sends the two the other way round and expects a
// row with an empty name.
std::string App(const std::string& path, const std::string& name) {
    return Element("Path", path) + Element("Scope", "*") + Element("Action", "Enabled") + Element("Name", name);
}
// The number is a string so that rows can send what is no port at all. "http" with "TCP" is
// expected on the page as "http (TCP)".
std::string Port(const std::string& number, const std::string& protocol, const std::string& name) {
    return Element("Port", number) + Element("Protocol", protocol) + Element("Scope", "*") +
           Element("Action", "Enabled") + Element("Name", name);
}

const std::string kExceptions = Exceptions(App("/opt/example/browser", "Browser"), Port("443", "UDP", "QUIC"));

class FirewallBadAnswer : public BadAnswerTest {
protected:
    // On or off, the rows, and the first row's name and detail.
    std::string Shows() const override {
        // A status that is neither of the two messages goes into the result as it stands, so a
        // failed comparison prints the text the page really had.
        const std::string status = Text(IDC_FIREWALL_STATUS_TEXT);
        std::string shown = status == MessageText(13234) ? "on" : status == MessageText(13235) ? "off" : status;
        const afx::Control& list = Control(IDC_FIREWALL_EXCEPTION_LIST);
        shown += ", " + std::to_string(list.rows.size()) + " rows";
        if (list.rows.empty()) return shown;
        const auto& cells = list.rows[0].cells;
        // The cut at 40 bytes, not characters, keeps the ten-megabyte path comparable: its row
        // expects "Big | " and 40 times the letter p. The at() calls throw if a row has fewer than
        // two cells.
        return shown + ", " + ToUtf8(cells.at(0)).substr(0, 40) + " | " + ToUtf8(cells.at(1)).substr(0, 40);
    }
};

TEST_P(FirewallBadAnswer, OutcomeThenBackToGood) {
    const Row& row = GetParam();
    // The row's answer goes in ahead of the standing good ones, so its command gets the bad answer
    // first and the good one after that. The other query is good from the start.
    m_script->Enqueue(row.command, FromUtf8(row.answer));
    m_script->Enqueue("WINDOWSFIREWALLISON", u"1", 0, true);
    m_script->Enqueue("WINDOWSFIREWALLGETEXCEPTION", FromUtf8(kExceptions), 0, true);
    ExpectRowMessage();
    ShowPage<CFireWallPage>();
    ExpectOutcome();

    // Taken after the bad answer, because the count may be 0, 1 or 2 depending on the row, and the
    // added program is measured against it.
    const size_t rows = Control(IDC_FIREWALL_EXCEPTION_LIST).rows.size();
    // Picks the radio button that is not set. After StateEmpty the page says off, so Enable is
    // clicked; after Cancel the good "1" must show as on.
    ASSERT_TRUE(afx::input::Click(Page(), Control(IDC_FIREWALL_ENABLE).check ? IDC_FIREWALL_DISABLE : IDC_FIREWALL_ENABLE));
    ASSERT_TRUE(afx::input::Click(Page(), IDCANCEL));
    ASSERT_TRUE(afx::input::TypeText(Page(), IDC_FIREWALL_PROGRAM_PATH, u"/usr/bin/ssh"));
    ASSERT_TRUE(afx::input::Click(Page(), IDC_FIREWALL_ADD_PROGRAM));
    EXPECT_EQ(Shows().substr(0, 4), "on, ");
    // Has to be fatal, because rows.back() below is undefined on an empty list.
    ASSERT_EQ(Control(IDC_FIREWALL_EXCEPTION_LIST).rows.size(), rows + 1);
    EXPECT_EQ(ToUtf8(Control(IDC_FIREWALL_EXCEPTION_LIST).rows.back().cells.at(1)), "/usr/bin/ssh");
    EXPECT_EQ(TakeMessageBoxes(), std::vector<std::string>());
}

// The two rows are the program and the port of kExceptions, the program first. StateOtherDigit
// expects this text too, as 7 counts as on just like 1.
const std::string kGood = "on, 2 rows, Browser | /opt/example/browser";

// Each row spoils one query and leaves the other good, which is why the state rows keep "2 rows"
// and the list rows keep "on".
INSTANTIATE_TEST_SUITE_P(
    Rows, FirewallBadAnswer,
    ::testing::Values(
        // The state: one character read as a number, anything longer is an error text.
        Row{"StateEmpty", "WINDOWSFIREWALLISON", "", 0, {}, 0, "off, 2 rows, Browser | /opt/example/browser"},
        Row{"StateErrorText", "WINDOWSFIREWALLISON", "ERROR: stopped", 0, {"ERROR: stopped"}, 0,
            "off, 2 rows, Browser | /opt/example/browser"},
        Row{"StateNotDigit", "WINDOWSFIREWALLISON", "x", 0, {}, 0, "off, 2 rows, Browser | /opt/example/browser"},
        Row{"StateOtherDigit", "WINDOWSFIREWALLISON", "7", 0, {}, 0, kGood},
        Row{"StateNegative", "WINDOWSFIREWALLISON", "-1", 0, {"-1"}, 0, "off, 2 rows, Browser | /opt/example/browser"},
        Row{"StateNul", "WINDOWSFIREWALLISON", std::string(1, '\0'), 0, {}, 0,
            "off, 2 rows, Browser | /opt/example/browser"},
        Row{"StateMarkup", "WINDOWSFIREWALLISON", "<b/>", 0, {"<b/>"}, 0, "off, 2 rows, Browser | /opt/example/browser"},
        // The exception list: texts and port numbers are shown as the answer gives them.
        Row{"ListEmpty", "WINDOWSFIREWALLGETEXCEPTION", "", 13254, {}, 0, "on, 0 rows"},
        Row{"ListNotXml", "WINDOWSFIREWALLGETEXCEPTION", "<Exceptions><Apps>", 0, {"<Exceptions><Apps>"}, 0, "on, 0 rows"},
        Row{"ListWithoutPorts", "WINDOWSFIREWALLGETEXCEPTION", Element("E", Element("Apps", App("/a", "A"))), 0, {}, 0,
            "on, 1 rows, A | /a"},
        Row{"ListMissingName", "WINDOWSFIREWALLGETEXCEPTION", Exceptions(Element("Path", "/a"), ""), 0, {}, 0,
            "on, 1 rows,  | /a"},
        Row{"ListNameBeforePath", "WINDOWSFIREWALLGETEXCEPTION",
            Exceptions(Element("Name", "A") + Element("Path", "/a"), ""), 0, {}, 0, "on, 1 rows,  | /a"},
        Row{"ListOfTenMegabytes", "WINDOWSFIREWALLGETEXCEPTION", Exceptions(App(std::string(kTenMegabytes, 'p'), "Big"), ""),
            0, {}, 0, "on, 1 rows, Big | " + std::string(40, 'p')},
        Row{"ListNestedTooDeep", "WINDOWSFIREWALLGETEXCEPTION", Exceptions(Deep("Path"), ""), 0, {"<Exceptions>"}, 0,
            "on, 0 rows"},
        Row{"ListPortNotDigits", "WINDOWSFIREWALLGETEXCEPTION", Exceptions("", Port("http", "TCP", "Web")), 0, {}, 0,
            "on, 1 rows, Web | http (TCP)"},
        Row{"ListPortOverflowing", "WINDOWSFIREWALLGETEXCEPTION", Exceptions("", Port("99999999999", "TCP", "Big")), 0, {},
            0, "on, 1 rows, Big | 99999999999 (TCP)"},
        Row{"ListPortNegative", "WINDOWSFIREWALLGETEXCEPTION", Exceptions("", Port("-443", "UDP", "Neg")), 0, {}, 0,
            "on, 1 rows, Neg | -443 (UDP)"},
        Row{"ListHostile", "WINDOWSFIREWALLGETEXCEPTION",
            Exceptions(App(kMarkupText + kLongName, kMarkupText + "%s%d%n"), ""), 0, {}, 0,
            "on, 1 rows, " + kMarkupShown + "%s%d%n | " + (kMarkupShown + kLongName).substr(0, 40)}),
    RowName);

}  // namespace
