// An adapter's description and link speed from a sysfs tree the test writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter_sysfs.h"
#include "fixture_tree.h"

namespace netpages_test {
namespace {

using service::linux_system::Adapter;
using service::linux_system::AdapterDescription;
using service::linux_system::AdapterSpeedBitsPerSecond;

// Names the kernel takes that a shell would not: they stay data in every path.
const std::vector<std::string> kHostileNames = {"$(id)", "a;b", "`id`", "\"q'", "-x", "*", "<b>&amp;", "ü-näme", "a b"};

// Only the three fields the description can come from are set; the rest keep Adapter's defaults.
Adapter Named(const std::string& name, const std::string& kind = "", const std::string& alias = "") {
    Adapter adapter;
    adapter.name = name;
    adapter.kind = kind;
    adapter.alias = alias;
    return adapter;
}

TEST(AdapterSysfs, DescriptionIsAliasElseDriverElseKindFollowedByTheName) {
    FixtureTree sys;
    // The target is never created, so the link dangles. The expected "e1000e" can therefore come
    // only from the last component of the link's own text, not from opening the driver's folder.
    sys.Link("class/net/eth0/device/driver", "../../../../bus/pci/drivers/e1000e");
    sys.Link("class/net/wl0/device/driver", "../../../../bus/usb/drivers/iwlwifi");
    // The folder exists but has no device/driver link, so the kind is the next choice. For wl0
    // both are present, and the driver wins over the kind "veth".
    sys.Folder("class/net/veth0");
    struct Case {
        Adapter adapter;
        std::string description;
    } cases[] = {
        {Named("eth0"), "e1000e (eth0)"},
        {Named("eth0", "", "uplink"), "uplink (eth0)"},
        {Named("wl0", "veth"), "iwlwifi (wl0)"},
        {Named("veth0", "veth"), "veth (veth0)"},
        {Named("bare"), "bare"},  // nothing under class/net at all
    };
    for (const Case& c : cases) EXPECT_EQ(AdapterDescription(c.adapter, sys.Root()), c.description) << c.adapter.name;
}

TEST(AdapterSysfs, SpeedInBitsPerSecondAndZeroWhereUnknown) {
    FixtureTree sys;
    // The file holds megabits per second: "100" becomes 100 * 1000000 = 100000000. Anything but
    // one whole positive number, with or without a newline, is expected to give 0.
    struct Case {
        const char* name;
        const char* file;  // nullptr: no speed file
        uint64_t bitsPerSecond;
    } cases[] = {
        {"fast", "10000\n", 10000000000u},  // wider than 32 bits
        {"plain", "100", 100000000u},
        {"unknown", "-1\n", 0},
        {"zero", "0\n", 0},
        {"empty", "", 0},
        {"words", "fast\n", 0},
        {"trailing", "100 Mb/s\n", 0},
        {"huge", "99999999999999999999999\n", 0},
        {"missing", nullptr, 0},
    };
    for (const Case& c : cases)
        if (c.file) sys.Write("class/net/" + std::string(c.name) + "/speed", c.file);
    for (const Case& c : cases) EXPECT_EQ(AdapterSpeedBitsPerSecond(c.name, sys.Root()), c.bitsPerSecond) << c.name;
}

TEST(AdapterSysfs, SpeedThatIsNoRegularFileIsUnknownWithoutWaiting) {
    FixtureTree sys;
    sys.Folder("class/net/folder/speed");
    // Nothing opens the pipe for writing, so a plain blocking open would stall the whole test run
    // instead of failing this test.
    sys.Fifo("class/net/pipe/speed");
    EXPECT_EQ(AdapterSpeedBitsPerSecond("folder", sys.Root()), 0u);
    EXPECT_EQ(AdapterSpeedBitsPerSecond("pipe", sys.Root()), 0u);
}

TEST(AdapterSysfs, HostileNamesAreReadAsData) {
    FixtureTree sys;
    // All names are written before the first one is read, so a "*" that got expanded would find
    // several folders to match.
    for (const std::string& name : kHostileNames) {
        sys.Write("class/net/" + name + "/speed", "1000\n");
        sys.Link("class/net/" + name + "/device/driver", "../drivers/r8169");
    }
    for (const std::string& name : kHostileNames) {
        EXPECT_EQ(AdapterSpeedBitsPerSecond(name, sys.Root()), 1000000000u) << name;
        EXPECT_EQ(AdapterDescription(Named(name), sys.Root()), "r8169 (" + name + ")") << name;
    }
}

TEST(AdapterSysfs, NameThatIsNoSinglePathComponentReadsNothingOutsideItsFolder) {
    FixtureTree sys;
    // Files a name that climbs out of class/net, or into a deeper folder, would reach.
    sys.Write("class/speed", "1000\n");
    sys.Write("class/net/speed", "1000\n");
    sys.Write("class/net/a/b/speed", "1000\n");
    // With the three files above, ".." would reach class/speed and this link, "." and ""
    // class/net/speed, and "a/b" the deeper folder. The last name needs its explicit length 3, or
    // the string would end at the NUL and become plain "a".
    sys.Link("class/device/driver", "../drivers/r8169");
    for (const std::string& name : std::vector<std::string>{"..", ".", "", "a/b", "../net/a/b", std::string("a\0b", 3)}) {
        EXPECT_EQ(AdapterSpeedBitsPerSecond(name, sys.Root()), 0u) << name;
        // With no driver to be had, the description falls back to the name as given, which for the
        // empty name is an empty text.
        EXPECT_EQ(AdapterDescription(Named(name), sys.Root()), name) << name;
    }
}

}  // namespace
}  // namespace netpages_test
