#include "language_cache.h"

#include <mutex>

#include "language_file.h"

namespace language {
namespace {

// One file is enough: the module reads one language file for its whole life.
struct CachedFile {
    std::u16string path;
    FileVersion version;
    std::shared_ptr<const LanguagePack> pack;  // null: the file is not a language file
};

std::mutex g_cacheMutex;
std::optional<CachedFile> g_cached;

std::shared_ptr<const LanguagePack> Parse(const CString& text) {
    std::optional<LanguagePack> pack = ParseLanguagePack(text);
    return pack ? std::make_shared<const LanguagePack>(std::move(*pack)) : nullptr;
}

}  // namespace

std::shared_ptr<const LanguagePack> LoadLanguagePack(const CString& path) {
    const std::optional<FileVersion> version = RegularFileVersion(path);
    if (!version) return nullptr;
    const std::lock_guard lock(g_cacheMutex);
    if (g_cached && g_cached->path == path.str() && g_cached->version == *version) return g_cached->pack;
    const std::optional<FileContents> contents = ReadLanguageFile(path);
    if (!contents) return nullptr;
    g_cached = CachedFile{path.str(), contents->version, Parse(contents->text)};
    return g_cached->pack;
}

}  // namespace language
