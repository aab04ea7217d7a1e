#include "language_file.h"

#include "files/bounds.h"
#include "files/regular_file.h"

namespace language {

// The reader refuses a path holding a NUL, which would name another file. The empty path, which
// the module uses when it has no language file, names none and costs no call to the system.
std::optional<FileVersion> RegularFileVersion(const CString& path) {
    if (path.IsEmpty() || path.Find(u'\0') >= 0) return std::nullopt;
    return files::RegularFileVersion(ToUtf8(path));
}

bool IsReadableRegularFile(const CString& path) { return files::IsReadableRegularFile(ToUtf8(path)); }

// A file that cannot be read reads as no file: the lookup then falls back to the string table.
std::optional<FileContents> ReadLanguageFile(const CString& path) {
    try {
        files::FileContents contents = files::ReadRegularFileWithVersion(ToUtf8(path), files::kMaxLanguageFileBytes);
        return FileContents{contents.version, FromUtf8(contents.bytes)};
    } catch (const files::FileError&) {
        return std::nullopt;
    }
}

}  // namespace language
