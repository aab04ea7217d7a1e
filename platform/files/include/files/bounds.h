// The most each kind of file may hold; a larger one is refused whole (docs/files.md).
#pragma once

#include <cstddef>

namespace files {

inline constexpr std::size_t kMiB = 1024 * 1024;

inline constexpr std::size_t kMaxSettingsFileBytes = 1 * kMiB;
inline constexpr std::size_t kMaxLanguageFileBytes = 1 * kMiB;
inline constexpr std::size_t kMaxActionFileBytes = 16 * kMiB;
inline constexpr std::size_t kMaxScenarioFileBytes = 16 * kMiB;
inline constexpr std::size_t kMaxSimStateFileBytes = 16 * kMiB;
inline constexpr std::size_t kMaxScriptFileBytes = 16 * kMiB;
inline constexpr std::size_t kMaxLinuxStateFileBytes = 16 * kMiB;
inline constexpr std::size_t kMaxLeaseFileBytes = 4 * kMiB;
inline constexpr std::size_t kMaxResolverFileBytes = 1 * kMiB;
inline constexpr std::size_t kMaxKeyFileBytes = 1 * kMiB;  // desktop entries, icon theme indexes

}  // namespace files
