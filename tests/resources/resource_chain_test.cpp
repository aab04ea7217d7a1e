/*
 * Takes the resources through the framework's own lookups instead of reading the table directly.
 * The fixture registers the table before the test and ends the registration after it; in between,
 * the free functions find templates, strings and pictures by id alone.
 */
#include <string>

#include <gtest/gtest.h>

#include "embedded_file.h"
#include "resources/resource_ids.h"

namespace {

// The module's resources registered with the framework, as the module's attach step does.
class ThroughTheFramework : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxInitExtensionModule(module, &set));
        // Reached only when the initialisation succeeded, since a failed ASSERT leaves SetUp.
        new CDynLinkLibrary(module);  // owned by the framework
    }
    void TearDown() override { AfxTermExtensionModule(module); }

    // TearDown runs before the members are destroyed, so the set still exists while the module is
    // terminated.
    afx::ResourceSet set{kNetpagesResources, kNetpagesResourceCount};
    AFX_EXTENSION_MODULE module;
};

}  // namespace

TEST_F(ThroughTheFramework, ReadsEveryTemplateStringAndPicture) {
    for (const unsigned id : {IDD_IPCONFIG, IDD_NETMONITOR, IDD_FIREWALL}) {
        pugi::xml_document doc;
        ASSERT_TRUE(LoadEmbeddedXml("dialogs/" + std::to_string(id) + ".xml", doc));
        const afx::DialogTemplate* tmpl = afx::FindDialogTemplate(id);
        ASSERT_NE(tmpl, nullptr) << id;
        const auto controls = doc.child("dialog").children("control");
        // The framework's control count is checked against a separate parse of the same XML.
        EXPECT_EQ(tmpl->controls.size(), static_cast<std::size_t>(std::distance(controls.begin(), controls.end())));
    }
    for (unsigned id = IDS_FIRST; id <= IDS_LAST; ++id) {
        CString text;
        EXPECT_TRUE(afx::LoadStringResource(id, text)) << id;
    }
    // Walks the numbers between the two ids, so the range must have no gaps.
    for (unsigned id = IDI_NETWORK_CONFIG; id <= IDI_NETWORK_PROGRAM; ++id) EXPECT_NE(afx::LoadIconResource(id), nullptr) << id;
    for (unsigned id = IDB_NETWORK_HEADING; id <= IDB_MONITOR_HEADING; ++id)
        EXPECT_NE(afx::LoadBitmapResource(id), nullptr) << id;
}
