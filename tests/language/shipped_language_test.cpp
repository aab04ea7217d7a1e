// The language files the build installs for the host.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "language/LanguageLibrary.h"
#include "cstring_printer.h"

namespace {

// Every key the module looks texts up with.
const std::vector<std::string> kModuleKeys = {
    "IDS_MIB_TCP_STATE_ESTAB", "IDS_IPCONFIGOKBTNOK", "IDS_IPCONFIGOKBTNMODIFY", "IDS_IPCONFIGFWENABLE",
    "IDS_IPCONFIGFWUNABLE", "IDS_IPCONFIGIPLOSTMSG", "IDS_IPCONFIGMASKLOSTMSG", "IDS_IPCONFIGIPINVALMSG",
    "IDS_IPCONFIGMASKINVALMSG", "IDS_IPCONFIGSUBNETADDRMSG", "IDS_IPCONFIGGATEWAYSAMEMSG",
    "IDS_NETMONCOLTITLEPROTOCOL", "IDS_NETMONCOLTITLEPROCESS", "IDS_NETMONCOLTITLELOCAL", "IDS_NETMONCOLTITLEREMOTE",
    "IDS_NETMONCOLTITLESTATUS", "IDS_NETMONCOLTITLEDOWNLOAD", "IDS_NETMONCOLTITLEUPLOAD", "IDS_NETMONCOLTITLEPATH",
    "IDS_FIREWALLCOLTITLENAME", "IDS_FIREWALLCOLTITLEDETAIL", "IDS_FIREWALLCOLTITLESCOPE",
    "IDS_FIREWALLSTATUSENABLE", "IDS_FIREWALLSTATUSUNABLE", "IDS_FIREWALLSCOPEANY", "IDS_FIREWALLSCOPESUBNET",
    "IDS_FIREWALLPATCHLOSTMSG", "IDS_FIREWALLEXCEPTIONSELMSG", "IDS_FIREWALLPORTDETAILLOSTMSG",
    "IDS_FIREWALLPORTNUMMSG", "IDS_IPCONFIGNOADAPTERINFOMSG", "IDS_IPCONFIGNODNSINFOMSG",
    "IDS_IPCONFIGNODHCPINFOMSG", "IDS_IPCONFIGNOCONNINFOMSG", "IDS_IPCONFIGSETDHCPERRORMSG",
    "IDS_IPCONFIGSETIPREGERRORMSG", "IDS_NETMONOPENADAPTERERRORMSG", "IDS_NETMONINITADAPTERERRORMSG",
    "IDS_NETMONGETADAPTERDESCERRORMSG", "IDS_NETMONGETLISTERRORMSG", "IDS_NETMONGETSPEEDERRORMSG",
    "IDS_FIREWALLGETEXCEPTIONERRORMSG", "IDS_FIREWALLAPPADDERRORMSG", "IDS_FIREWALLPORTADDERRORMSG",
    "IDS_FIREWALLEXCEPREMOVEERRORMSG", "IDS_FIREWALLEXCEPTIONSDELETEMSG", "IDS_FIREWALLAPPMODIFYEERRORMSG", "IDS_FIREWALLPORTMODIFYEERRORMSG",
    "IDS_FIREWALLEXCEPTIONSURETITLE", "IDS_TITLENETWORKFIREWALL", "IDS_WFCOMMONT", "IDS_WFMESS", "IDS_WFUSER",
    "IDS_WFMESSUSER", "IDS_WFSTOPUSER", "IDS_WFMESSSTOPUSER", "IDS_WFEXCEPTION", "IDS_WFPROPATH", "IDS_WFPORTNAME",
    "IDS_WFPORTNUMBER", "IDS_WFTCP", "IDS_WFUDP", "IDS_WFOK", "IDS_WFCANCLE", "IDS_WFDELETE", "IDS_WFBROWSE",
    "IDS_WFADDPROG", "IDS_WFADDPORT", "IDS_TITLENETWORKCONFIG", "IDS_NCNETWORKADAPTER", "IDS_NCMACADDRESS",
    "IDS_NCNETWORKATTCONFIG", "IDS_NCAUTOGEIIPADDRESS", "IDS_NCIPADDRESSPART", "IDS_NCIPADDRESS",
    "IDS_NCSUBNETMASK", "IDS_NCDEFAULTGATE", "IDS_NCDNSSERVER", "IDS_NCAUTOGETDNSSERVERADDRESS",
    "IDS_NCPREFERDNSSERVER", "IDS_NCSTANDBYDNSSERVER", "IDS_NCLINK", "IDS_NCSTATION", "IDS_NCHOLDTIME",
    "IDS_NCSPEED", "IDS_NCFIREWALL", "IDS_NCDHCPPARTINFO", "IDS_NCDHCPSERVER", "IDS_NCGETLEASE",
    "IDS_NCLEASEEXPRICT", "IDS_NCOK", "IDS_NCCANCLE", "IDS_TITLENETLINKSTATION",
};

// The keys of the host's own texts, the sheet's (host/common/sheet_texts.cpp) and the question
// after a change (host/common/change_question.cpp).
const std::vector<std::string> kHostKeys = {"IDS_SHEETCLOSE",       "IDS_SHEETUNAPPLIEDMSG", "IDS_SHEETAPPLY",
                                            "IDS_SHEETDISCARD",     "IDS_SHEETGOBACK",       "IDS_SHEETWAITING",
                                            "IDS_SHEETTHISMACHINE", "IDS_SHEETCANCEL",       "IDS_SHEETHELP",
                                            "IDS_KEEPSETTINGSMSG",  "IDS_KEEPSETTINGSKEEP",  "IDS_KEEPSETTINGSREVERT"};

// NETPAGES_LANGUAGE_DIR has to be a string literal, as it is joined to the rest of the path at
// compile time.
const CString kEnglishFile = FromUtf8(NETPAGES_LANGUAGE_DIR "/English/RuvOzezEZLanguage.xml");

// Read with a plain XML reader, so that keys the library would skip are seen too.
std::vector<std::string> KeysInFile(const CString& file) {
    pugi::xml_document document;
    // An ASSERT cannot be used in a function that returns a value. If loading fails, the test goes
    // on with an empty key list, and the comparison in the caller fails too.
    EXPECT_TRUE(document.load_file(ToUtf8(file).c_str()));
    std::vector<std::string> keys;
    // Looks only at direct children of the root. An entry without a Key gives an empty string
    // here, which then stands out as a key the module does not have. The keys are copied into
    // strings because the document and its text are gone when the function returns.
    for (const pugi::xml_node text : document.document_element().children("Text"))
        keys.emplace_back(text.child_value("Key"));
    return keys;
}

TEST(ShippedLanguageFiles, EnglishDefinesEveryKeyOfTheModuleAndTheHostOnceWithAText) {
    std::vector<std::string> keys = KeysInFile(kEnglishFile);
    std::vector<std::string> expected = kModuleKeys;
    expected.insert(expected.end(), kHostKeys.begin(), kHostKeys.end());
    std::sort(keys.begin(), keys.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keys, expected);
    for (const std::string& key : expected)
        EXPECT_FALSE(ReadDataFromXml(kEnglishFile, FromUtf8(key)).IsEmpty()) << key;
}

TEST(ShippedLanguageFiles, EnglishIsFoundAndNamesItself) {
    // A file that can be read is answered with the path that was passed in.
    EXPECT_EQ(FindXmlFile(kEnglishFile), kEnglishFile);
    tagReadXmlInfo info;
    // The result 1 means the information was read; the name and code are those the file states
    // about itself.
    EXPECT_EQ(GetXmlFileInfo(kEnglishFile, &info), 1);
    EXPECT_EQ(info.strLanguageName, u"English");
    EXPECT_EQ(info.strLanguageCode, u"en");
    // One text is compared exactly, since the loop over the keys only asks that texts are not
    // empty.
    EXPECT_EQ(ReadDataFromXml(kEnglishFile, u"IDS_TITLENETWORKFIREWALL"), u"Network configuration::Firewall");
}

}  // namespace
