// The language library on any file: the bytes are written to a file, which is then found,
// described and read by key, twice (the second time from the kept copy).
//
// Held: every text handed out is characters only; the kept copy answers as the file did.
#include <fcntl.h>
#include <unistd.h>

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "language/LanguageLibrary.h"
#include "support/invariants.h"

namespace {

// A folder of this run's own, removed when the run ends.
const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/language_file_fuzzer.XXXXXX";
        fuzz::Require(mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
        return pattern;
    }();
    static const int removal = std::atexit([] { std::filesystem::remove_all(folder); });
    (void)removal;
    return folder;
}

// Two files used in turn: a path other than the one read last is always read afresh, whatever
// the file system's time stamps can tell apart.
CString WriteFile(const uint8_t* data, size_t size) {
    static int turn = 0;
    const std::string path = Folder() + (turn++ % 2 ? "/a.xml" : "/b.xml");
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    fuzz::Require(fd >= 0, "the scratch file can be written");
    for (size_t written = 0; written < size;) {
        const ssize_t count = write(fd, data + written, size - written);
        fuzz::Require(count > 0, "the scratch file can be written");
        written += static_cast<size_t>(count);
    }
    close(fd);
    return FromUtf8(path);
}

// The keys the file seems to define, as pugixml reads them, and one it lacks.
std::vector<CString> KeysOf(const uint8_t* data, size_t size) {
    std::vector<CString> keys{u"IDS_NOT_DEFINED"};
    pugi::xml_document parsed;
    if (!parsed.load_buffer(data, size)) return keys;
    for (const pugi::xpath_node key : parsed.select_nodes("//Key")) {
        if (keys.size() > 16) break;
        keys.push_back(FromUtf8(key.node().text().get()));
    }
    return keys;
}

struct Reading {
    int described = 0;
    tagReadXmlInfo info;
    std::vector<CString> texts;
};

Reading Read(const CString& path, const std::vector<CString>& keys) {
    Reading reading;
    fuzz::Require(FindXmlFile(path) == path, "a written file is found");
    reading.described = GetXmlFileInfo(path, &reading.info);
    for (const CString* field : {&reading.info.strLanguageName, &reading.info.strLanguageCode, &reading.info.strFileVersion})
        fuzz::Require(fuzz::HoldsOnlyCharacters(*field), "the file's description holds characters only");
    for (const CString& key : keys) {
        reading.texts.push_back(ReadDataFromXml(path, key));
        fuzz::Require(fuzz::HoldsOnlyCharacters(reading.texts.back()), "a text holds characters only");
    }
    return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CString path = WriteFile(data, size);
    const std::vector<CString> keys = KeysOf(data, size);
    const Reading first = Read(path, keys);
    const Reading again = Read(path, keys);
    fuzz::Require(first.described == again.described && first.texts == again.texts &&
                      first.info.strLanguageName == again.info.strLanguageName,
                  "the kept copy answers as the file did");
    return 0;
}
