// The language library: finds a language file and reads its texts by key, and the captions it
// gives the controls of dialog templates. The file format is described in docs/language-file.md.
//
// Files are read as UTF-8, only when they are regular files of at most kMaxLanguageFileBytes; a
// file that is missing, unreadable, larger, or not an XML document reads as a file with no texts.
// A parsed file is kept until the file changes (another size, time of modification or file), so
// a repeated lookup costs a file status query.
#pragma once

#include "base/cstring.h"
#include "files/bounds.h"

constexpr long long kMaxLanguageFileBytes = files::kMaxLanguageFileBytes;

// What a language file says about itself; all fields are empty when it says nothing.
struct tagReadXmlInfo {
    CString strLanguageName;  // shown to people, e.g. "English"
    CString strLanguageCode;  // e.g. "en"
    CString strFileVersion;   // the translation's own version, e.g. "1.0"
};

// The path itself when it names a readable regular file, else empty.
CString FindXmlFile(const CString& path);

// Fills info from the file's "About": 1 when the file reads as a language file (any XML document
// does), else 0 with all fields emptied.
int GetXmlFileInfo(const CString& file, tagReadXmlInfo* info);

// The text the file holds for the key; empty for an empty or unreadable path, a file that is not
// a language file, a key it lacks or one it defines with an empty text.
CString ReadDataFromXml(const CString& file, const CString& key);

// The caption the file gives control controlId of dialog template dialogId; empty when it gives
// none (the template's own caption then stays).
CString ReadCaptionFromXml(const CString& file, unsigned dialogId, int controlId);
