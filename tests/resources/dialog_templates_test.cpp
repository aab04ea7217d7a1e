#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "embedded_file.h"
#include "resources/resource_ids.h"

namespace {

std::string DialogName(unsigned id) { return "dialogs/" + std::to_string(id) + ".xml"; }

// The nodes are handles into doc and own nothing, so doc must outlive them. A document without a
// dialog element gives an empty vector, since pugixml lets a missing node be searched.
std::vector<pugi::xml_node> Controls(const pugi::xml_document& doc) {
    std::vector<pugi::xml_node> controls;
    for (const pugi::xml_node control : doc.child("dialog").children("control")) controls.push_back(control);
    return controls;
}

struct DialogCase {
    unsigned id;
    const char* caption;
    int width, height;
    const char* font;
    int size;
    std::size_t controls;
};

class Dialog : public ::testing::TestWithParam<DialogCase> {
protected:
    // A failed load is fatal here, and GoogleTest then skips the test body, so no test runs on an
    // empty doc.
    void SetUp() override { ASSERT_TRUE(LoadEmbeddedXml(DialogName(GetParam().id), doc)); }
    pugi::xml_document doc;
};

}  // namespace

TEST_P(Dialog, HeaderAndControlCount) {
    // pugixml reads a missing attribute as 0 or "", so a lost one shows up as an ordinary mismatch
    // with the table.
    const DialogCase& want = GetParam();
    const pugi::xml_node dialog = doc.child("dialog");
    EXPECT_EQ(dialog.attribute("id").as_uint(), want.id);
    EXPECT_STREQ(dialog.attribute("caption").value(), want.caption);
    EXPECT_EQ(dialog.attribute("width").as_int(), want.width);
    EXPECT_EQ(dialog.attribute("height").as_int(), want.height);
    EXPECT_STREQ(dialog.attribute("font").value(), want.font);
    EXPECT_EQ(dialog.attribute("size").as_int(), want.size);
    EXPECT_EQ(Controls(doc).size(), want.controls);
}

// Kinds and style words are the closed sets the framework reads; a typo would pass unnoticed there.
TEST_P(Dialog, ControlsUseKnownKindsAndStylesAndFitTheDialog) {
    static const std::set<std::string_view> kinds = {"static", "bitmap", "icon", "groupbox", "combobox", "edit",
                                                     "ipaddress", "button", "checkbox", "radio", "listview"};
    static const std::set<std::string_view> styles = {"center", "clientedge", "border", "autohscroll", "group",
                                                      "default", "dropdownlist", "report", "sort"};
    const pugi::xml_node dialog = doc.child("dialog");
    std::set<int> ids;
    for (const pugi::xml_node control : Controls(doc)) {
        // A missing id reads as 0, not -1, so it is not exempt from the duplicate check below.
        const int id = control.attribute("id").as_int(0);
        SCOPED_TRACE("control " + std::to_string(id));
        EXPECT_TRUE(kinds.contains(control.attribute("kind").value()));
        std::string words = control.attribute("style").value();
        // Cuts the style at single spaces. For "report border", start 0 and end 6 give "report";
        // from start 7 no further space is found, so min() takes the size, 13, which gives
        // "border" and ends the loop. An empty style has no words to check; two spaces in a row
        // yield an empty word, which fails.
        for (std::size_t start = 0, end; start < words.size(); start = end + 1) {
            end = std::min(words.find(' ', start), words.size());
            EXPECT_TRUE(styles.contains(words.substr(start, end - start))) << words;
        }
        // The ID -1 may occur many times and never enters the set. For the others, insert reports
        // false in second when the ID was already there.
        EXPECT_TRUE(id == -1 || ids.insert(id).second) << "duplicate ID";
        // The default of -1 makes a missing x or y fail below, where 0 would pass as a valid
        // place. A missing w or h reads as 0 and fails too.
        const int x = control.attribute("x").as_int(-1), y = control.attribute("y").as_int(-1);
        const int w = control.attribute("w").as_int(), h = control.attribute("h").as_int();
        EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0);
        // A control may touch the edge but not cross it: the adapter list ends at 63 + 315 = 378
        // of 396.
        EXPECT_LE(x + w, dialog.attribute("width").as_int());
        EXPECT_LE(y + h, dialog.attribute("height").as_int());
    }
}

TEST_P(Dialog, PicturesNameEmbeddedImages) {
    for (const pugi::xml_node control : Controls(doc)) {
        const std::string kind = control.attribute("kind").value();
        if (kind != "bitmap" && kind != "icon") continue;
        const std::string folder = kind == "bitmap" ? "bitmaps/" : "icons/";
        EXPECT_TRUE(EmbeddedFile(folder + control.attribute("image").value() + ".xpm"))
            << kind << " " << control.attribute("image").value();
    }
}

// Captions are compared byte for byte with the UTF-8 that pugixml returns, so these literals have
// to be UTF-8 too. The dialog number serves as the test name, which GoogleTest requires to be
// unique.
INSTANTIATE_TEST_SUITE_P(Templates, Dialog,
                         ::testing::Values(DialogCase{IDD_IPCONFIG, "网络配置", 396, 274, "Microsoft Sans Serif", 8, 39},
                                           DialogCase{IDD_NETMONITOR, "网络配置::网络连接状态", 394, 273, "宋体", 9, 6},
                                           DialogCase{IDD_FIREWALL, "网络配置::Windows 防火墙", 394, 277, "宋体", 9, 29}),
                         [](const auto& info) { return std::to_string(info.param.id); });

namespace {

// One expected control, found by its place and not by its ID, because several controls share the
// ID -1.
struct ControlCase {
    unsigned dialog;
    std::size_t position;  // in tab order
    int id;
    const char* kind;
    int x, y, w, h;
    const char* style;
    const char* caption;
    unsigned image;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ControlCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.dialog << "#" << c.position << " (" << c.id << ")"; }

class Control : public ::testing::TestWithParam<ControlCase> {};

}  // namespace

TEST_P(Control, MatchesTheTemplateTable) {
    const ControlCase& want = GetParam();
    pugi::xml_document doc;
    ASSERT_TRUE(LoadEmbeddedXml(DialogName(want.dialog), doc));
    const auto controls = Controls(doc);
    // Fatal, as the index below would otherwise run past the end of the vector.
    ASSERT_LT(want.position, controls.size());
    const pugi::xml_node control = controls[want.position];
    EXPECT_EQ(control.attribute("id").as_int(0), want.id);
    EXPECT_STREQ(control.attribute("kind").value(), want.kind);
    EXPECT_EQ(control.attribute("x").as_int(), want.x);
    EXPECT_EQ(control.attribute("y").as_int(), want.y);
    EXPECT_EQ(control.attribute("w").as_int(), want.w);
    EXPECT_EQ(control.attribute("h").as_int(), want.h);
    // The whole style string is compared, so the order of its words counts here, unlike in the
    // check of single words above.
    EXPECT_STREQ(control.attribute("style").value(), want.style);
    EXPECT_STREQ(control.attribute("caption").value(), want.caption);
    // A control without an image attribute reads as 0, which is what the table gives for such
    // rows.
    EXPECT_EQ(control.attribute("image").as_uint(), want.image);
}

constexpr int kNoId = -1;

INSTANTIATE_TEST_SUITE_P(
    Templates, Control,
    ::testing::Values(
        ControlCase{IDD_IPCONFIG, 0, IDC_IPCONFIG_HEADING, "static", 161, 5, 119, 18, "", "网络连接设置", 0},
        ControlCase{IDD_IPCONFIG, 1, kNoId, "bitmap", 121, 0, 32, 30, "", "", IDB_NETWORK_HEADING},
        ControlCase{IDD_IPCONFIG, 3, IDC_IPCONFIG_ADAPTER_LIST, "combobox", 63, 33, 315, 108, "dropdownlist", "", 0},
        ControlCase{IDD_IPCONFIG, 5, IDC_IPCONFIG_MAC_ADDRESS, "edit", 63, 49, 123, 12, "center clientedge", "", 0},
        ControlCase{IDD_IPCONFIG, 7, IDC_IPCONFIG_AUTO_IP, "checkbox", 34, 78, 87, 8, "", " 自动获得 IP 地址(&O)", 0},
        ControlCase{IDD_IPCONFIG, 12, IDC_IPCONFIG_SUBNET_MASK, "ipaddress", 105, 121, 85, 13, "clientedge", "", 0},
        ControlCase{IDD_IPCONFIG, 29, IDC_IPCONFIG_FIREWALL, "edit", 270, 140, 87, 12, "border", "", 0},
        ControlCase{IDD_IPCONFIG, 37, 1, "button", 270, 257, 50, 14, "default", "确定", 0},
        ControlCase{IDD_IPCONFIG, 38, 2, "button", 329, 257, 50, 14, "", "取消", 0},
        ControlCase{IDD_NETMONITOR, 1, kNoId, "bitmap", 108, 0, 32, 32, "", "", IDB_MONITOR_HEADING},
        ControlCase{IDD_NETMONITOR, 2, kNoId, "static", 20, 28, 79, 8, "", "选择网络适配器(&A)：", 0},
        ControlCase{IDD_NETMONITOR, 3, IDC_MONITOR_ADAPTER_LIST, "combobox", 19, 40, 363, 57, "dropdownlist", "", 0},
        ControlCase{IDD_NETMONITOR, 4, IDC_MONITOR_CONNECTION_LIST, "listview", 20, 61, 363, 189, "report border", "", 0},
        ControlCase{IDD_NETMONITOR, 5, IDC_MONITOR_SHOW_LOCAL, "checkbox", 20, 256, 72, 9, "", "显示本地连接(&L)", 0},
        ControlCase{IDD_FIREWALL, 0, kNoId, "bitmap", 99, 0, 32, 32, "", "", IDB_FIREWALL_HEADING},
        ControlCase{IDD_FIREWALL, 3, IDC_FIREWALL_STATUS_ICON, "icon", 16, 40, 21, 21, "center", "", IDI_FIREWALL_OFF},
        ControlCase{IDD_FIREWALL, 5, kNoId, "bitmap", 17, 61, 20, 20, "center", "", IDB_FIREWALL_ON},
        ControlCase{IDD_FIREWALL, 6, IDC_FIREWALL_ENABLE, "radio", 41, 64, 74, 8, "group", "启用（推荐）", 0},
        ControlCase{IDD_FIREWALL, 7, IDC_FIREWALL_ENABLE_NOTE, "static", 41, 76, 266, 8, "", "此设置阻止所有外部源连接到计算机，除了在“例外”列表上选择的例外。", 0},
        ControlCase{IDD_FIREWALL, 9, IDC_FIREWALL_DISABLE, "radio", 41, 89, 74, 8, "", "停用（不推荐）", 0},
        ControlCase{IDD_FIREWALL, 16, IDC_FIREWALL_EXCEPTIONS_OK, "button", 254, 217, 52, 13, "default", "确定", 0},
        ControlCase{IDD_FIREWALL, 17, IDC_FIREWALL_EXCEPTIONS_CANCEL, "button", 315, 216, 55, 13, "", "取消", 0},
        ControlCase{IDD_FIREWALL, 19, IDC_FIREWALL_PROGRAM_PATH, "edit", 65, 236, 178, 12, "border autohscroll", "", 0},
        ControlCase{IDD_FIREWALL, 26, IDC_FIREWALL_TCP, "radio", 228, 255, 27, 10, "group", "TCP", 0},
        ControlCase{IDD_FIREWALL, 27, IDC_FIREWALL_UDP, "radio", 258, 255, 28, 10, "", "UDP", 0},
        ControlCase{IDD_FIREWALL, 28, IDC_FIREWALL_ADD_PORT, "button", 317, 253, 53, 12, "", "添加端口", 0}));

// The template itself disables only the read-only detail edits of the network configuration page.
TEST(DialogTemplates, OnlyTheDetailEditsAreDisabledInTheTemplate) {
    const std::set<int> detailEdits = {IDC_IPCONFIG_DHCP_SERVER, IDC_IPCONFIG_LEASE_OBTAINED,
                                       IDC_IPCONFIG_LEASE_EXPIRES, IDC_IPCONFIG_STATUS,
                                       IDC_IPCONFIG_DURATION, IDC_IPCONFIG_SPEED, IDC_IPCONFIG_FIREWALL};
    for (const unsigned id : {IDD_IPCONFIG, IDD_NETMONITOR, IDD_FIREWALL}) {
        pugi::xml_document doc;
        ASSERT_TRUE(LoadEmbeddedXml(DialogName(id), doc));
        std::set<int> disabled;
        for (const pugi::xml_node control : Controls(doc))
            if (control.attribute("disabled").as_bool()) disabled.insert(control.attribute("id").as_int());
        // Comparing whole sets catches both an edit that lost its disabled flag and a control that
        // gained one. The other two dialogs must have none.
        EXPECT_EQ(disabled, id == IDD_IPCONFIG ? detailEdits : std::set<int>{}) << "dialog " << id;
    }
}
