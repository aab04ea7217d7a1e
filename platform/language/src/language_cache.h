// The parsed language file, kept while the file stays the same.
#pragma once

#include <memory>

#include "language_pack.h"

namespace language {

// The pack of the file at path; null when there is none to read. The file is parsed again only
// when it has changed since the last call with the same path.
std::shared_ptr<const LanguagePack> LoadLanguagePack(const CString& path);

}  // namespace language
