#include "adapter_sysfs.h"

#include <unistd.h>

#include <charconv>
#include <optional>

#include "files/regular_file.h"

namespace service::linux_system {

namespace {

// The kernel refuses "." and ".." and '/' in names, so a name is one path component below
// class/net; one that is not (a name from elsewhere) has no entries there.
std::optional<std::filesystem::path> AdapterPath(const std::filesystem::path& sys, const std::string& name,
                                                 const char* entry) {
    if (!IsOnePathComponent(name)) return std::nullopt;
    return sys / "class/net" / name / entry;
}

std::string DriverName(const std::filesystem::path& sys, const std::string& name) {
    const auto path = AdapterPath(sys, name, "device/driver");
    if (!path) return {};
    char target[4096];
    const ssize_t length = readlink(path->c_str(), target, sizeof target - 1);
    if (length <= 0) return {};
    const std::string link(target, static_cast<size_t>(length));
    return link.substr(link.rfind('/') + 1);
}

// sysfs gives every attribute the size of a page; a speed is a line of a few digits, and what
// is not a regular file within that bound is no speed.
constexpr size_t kMaxSpeedFileBytes = 4096;

}  // namespace

std::string AdapterDescription(const Adapter& adapter, const std::filesystem::path& sys) {
    std::string what = adapter.alias;
    if (what.empty()) what = DriverName(sys, adapter.name);
    if (what.empty()) what = adapter.kind;
    return what.empty() ? adapter.name : what + " (" + adapter.name + ")";
}

uint64_t AdapterSpeedBitsPerSecond(const std::string& name, const std::filesystem::path& sys) {
    const auto path = AdapterPath(sys, name, "speed");
    if (!path) return 0;
    std::string text;
    try {
        text = files::ReadRegularFile(path->string(), kMaxSpeedFileBytes);
    } catch (const files::FileError&) {
        return 0;  // EINVAL for links without a speed, lo among them
    }
    const size_t end = text.find_last_not_of(" \n");
    text.resize(end == std::string::npos ? 0 : end + 1);
    long long megabits = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), megabits);
    if (error != std::errc() || stop != text.data() + text.size() || megabits <= 0) return 0;  // -1: unknown
    return static_cast<uint64_t>(megabits) * 1000000u;
}

}  // namespace service::linux_system
