#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "embedded_file.h"
#include "resources/resource_ids.h"

namespace {

class StringTable : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadEmbeddedXml("strings.xml", doc)); }

    // An unknown id yields an empty string, not null, because pugixml's empty nodes pass through
    // the whole chain. The pointer refers into doc and is valid only while that is unchanged.
    const char* Text(unsigned id) const {
        return doc.child("strings").find_child_by_attribute("string", "id", std::to_string(id).c_str()).text().get();
    }

    pugi::xml_document doc;
};

}  // namespace

TEST_F(StringTable, HoldsEveryIdOnceInOrderWithTrimmedTexts) {
    const pugi::xml_node table = doc.child("strings");
    EXPECT_STREQ(table.attribute("language").value(), "zh-CN");
    std::vector<unsigned> ids;
    for (const pugi::xml_node entry : table.children("string")) {
        ids.push_back(entry.attribute("id").as_uint());
        const std::string text = entry.text().get();
        EXPECT_FALSE(text.empty()) << ids.back();
        EXPECT_TRUE(text.find_first_of(" \t\n") != 0 && text.find_last_of(" \t\n") != text.size() - 1) << ids.back();
    }
    std::vector<unsigned> expected;
    for (unsigned id = IDS_FIRST; id <= IDS_LAST; ++id) expected.push_back(id);
    EXPECT_EQ(expected.size(), 112u);
    EXPECT_EQ(ids, expected);
}

// Texts whose punctuation is easily mangled: full-width marks, ASCII quotes, format conversions.
TEST_F(StringTable, TrickyTextsAreExact) {
    const struct {
        unsigned id;
        const char* text;
    } cases[] = {
        {13221, "以 127 开头的 IP 地址无效，因为它们作为保留的环回地址。请在 1 和 223 之间指定其他有效值。"},
        {IDS_FORMAT_INVALID_FIRST_OCTET, "%d 不是一个有效项目。请指定一个介于 1 和 223 之间的有效数值。"},
        {IDS_FORMAT_CONFIRM_DELETE_PROGRAM, "确定要删除选中的例外程序 \"%s\" ？"},
        {IDS_FORMAT_CONFIRM_DELETE_PORT, "确定要删除选中的例外端口 %s ？"},
        {13267, "此设置阻止所有外部源连接到计算机，除了在“例外”列表上选择的例外。"},
        {13286, "自动获得 IP 地址(&O)"},
    };
    for (const auto& c : cases) EXPECT_STREQ(Text(c.id), c.text) << c.id;
}

// The check box's template caption has a leading blank; the text that replaces it has none.
TEST_F(StringTable, AutoAddressTextIsTheTemplateCaptionWithoutItsLeadingBlank) {
    pugi::xml_document dialog;
    ASSERT_TRUE(LoadEmbeddedXml("dialogs/" + std::to_string(IDD_IPCONFIG) + ".xml", dialog));
    const pugi::xml_node box = dialog.child("dialog").find_child_by_attribute(
        "control", "id", std::to_string(IDC_IPCONFIG_AUTO_IP).c_str());
    // The blank is added to the table's text, so a caption with no blank or with two fails.
    EXPECT_EQ(std::string(" ") + Text(13286), box.attribute("caption").value());
}
