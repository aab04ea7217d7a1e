#include "adapter_sysfs.h"

#include <unistd.h>

#include <charconv>
#include <fstream>

namespace service::linux_system {

namespace {

// Adapter names are data from the kernel; "." and ".." are refused by it and '/' cannot occur,
// so a name always stays one path component below /sys/class/net.
std::string AdapterPath(const std::string& name, const char* entry) {
    return "/sys/class/net/" + name + "/" + entry;
}

std::string DriverName(const std::string& name) {
    char target[4096];
    const ssize_t length = readlink(AdapterPath(name, "device/driver").c_str(), target, sizeof target - 1);
    if (length <= 0) return {};
    const std::string path(target, static_cast<size_t>(length));
    return path.substr(path.rfind('/') + 1);
}

}  // namespace

std::string AdapterDescription(const Adapter& adapter) {
    std::string what = adapter.alias;
    if (what.empty()) what = DriverName(adapter.name);
    if (what.empty()) what = adapter.kind;
    return what.empty() ? adapter.name : what + " (" + adapter.name + ")";
}

uint64_t AdapterSpeedBitsPerSecond(const std::string& name) {
    std::ifstream file(AdapterPath(name, "speed"));
    std::string text;
    if (!(file >> text)) return 0;  // EINVAL for links without a speed, lo among them
    long long megabits = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), megabits);
    if (error != std::errc() || megabits <= 0) return 0;  // -1: unknown
    return static_cast<uint64_t>(megabits) * 1000000u;
}

}  // namespace service::linux_system
