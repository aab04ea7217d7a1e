// The XML navigator on any text: load it, walk it with a program of steps, rebuild what the walk
// found in a second navigator and read that back.
//
// Input: an optional first line "#steps..." (space-separated), then the document. Steps:
//   W        the document is UTF-16LE (raw units: lone surrogates and NULs get through), else UTF-8
//   E<n>     the document is wrapped in n more elements first (n up to 4096: crosses the depth bound)
//   F<name>  FindChildElem(name); F alone finds the next child of any name
//   N<d>     FindChildElem(the d-th element name in the text)
//   I  O     IntoElem, OutOfElem           R     RemoveElem
//   A        adds the child found last (its name and data) to the rebuilt document
//   i  o     IntoElem, OutOfElem on the rebuilt document
// Without a program line the walk is "N0 A i N1 A I N2 A".
//
// Held: every value is characters only; an accepted document is written so that reading it back
// gives it again; the rebuilt document reads back with every value its root's children were given.
#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "markup/Markup.h"
#include "support/invariants.h"

namespace {

constexpr int kMaxWrap = 4096;

struct Program {
    bool wide = false;
    int wrap = 0;
    std::vector<std::string> steps;
};

std::vector<std::string> Split(std::string_view line) {
    std::vector<std::string> words;
    for (size_t start = 0; start < line.size();) {
        const size_t end = std::min(line.find(' ', start), line.size());
        if (end > start) words.emplace_back(line.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

Program ReadProgram(std::string_view& input) {
    Program program;
    std::string_view line = "N0 A i N1 A I N2 A";
    if (input.starts_with('#')) {
        const size_t end = std::min(input.find('\n'), input.size());
        line = input.substr(1, end - 1);
        input.remove_prefix(std::min(end + 1, input.size()));
    }
    for (std::string& step : Split(line)) {
        if (step == "W") program.wide = true;
        else if (step[0] == 'E') program.wrap = std::min(std::atoi(step.c_str() + 1), kMaxWrap);
        else program.steps.push_back(std::move(step));
    }
    return program;
}

CString Document(std::string_view bytes, const Program& program) {
    std::u16string units;
    if (program.wide) {
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            units += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    } else {
        units = FromUtf8(bytes).str();
    }
    std::u16string open, close;
    for (int i = 0; i < program.wrap; ++i) open += u"<e>", close += u"</e>";
    return CString(open + units + close);
}

// The element names of the text in document order, each once, as pugixml reads them.
std::vector<CString> ElementNames(const CString& document) {
    pugi::xml_document parsed;
    const std::string utf8 = ToUtf8(document);
    parsed.load_buffer(utf8.data(), utf8.size(), pugi::parse_default | pugi::parse_fragment);
    std::vector<CString> names;
    std::set<std::string> seen;
    for (pugi::xml_node node = parsed.first_child(); node && names.size() < 64;) {
        if (node.type() == pugi::node_element && seen.insert(node.name()).second) names.push_back(FromUtf8(node.name()));
        if (node.first_child()) node = node.first_child();
        else {
            while (node && !node.next_sibling()) node = node.parent();
            if (node) node = node.next_sibling();
        }
    }
    return names;
}

// Writing a document and reading the text back gives the same document.
void RequireRoundTrip(CMarkup& xml) {
    const CString written = xml.GetDoc();
    fuzz::Require(fuzz::HoldsOnlyCharacters(written), "GetDoc holds characters only");
    if (written.IsEmpty() || written.GetLength() > CMarkup::kMaxDocumentLength) return;
    CMarkup reread;
    fuzz::Require(reread.SetDoc(written), "a written document reads back");
    fuzz::Require(reread.GetDoc() == written, "a document read back is written the same");
}

// A built document may give an element white space and children both, white space that reading
// drops, as it drops all white space between elements: once read back it round-trips.
void RequireRoundTripOnceRead(CMarkup& xml) {
    const CString written = xml.GetDoc();
    CMarkup reread;
    if (written.IsEmpty() || written.GetLength() > CMarkup::kMaxDocumentLength) return;
    fuzz::Require(reread.SetDoc(written), "a written document reads back");
    RequireRoundTrip(reread);
}

class Walk {
public:
    Walk(const CString& document) : m_names(ElementNames(document)) { m_accepted = m_reader.SetDoc(document); }

    void Run(const std::vector<std::string>& steps) {
        if (m_accepted) RequireRoundTrip(m_reader);
        for (const std::string& step : steps) Step(step);
        CheckRebuilt();
    }

private:
    void Step(const std::string& step) {
        switch (step[0]) {
        case 'F': Find(FromUtf8(std::string_view(step).substr(1))); break;
        case 'N':
            if (!m_names.empty()) Find(m_names[static_cast<size_t>(std::atoi(step.c_str() + 1)) % m_names.size()]);
            break;
        case 'I': m_reader.IntoElem(), m_found = false; break;
        case 'O': m_reader.OutOfElem(), m_found = false; break;
        case 'R': m_reader.RemoveElem(), m_found = false; break;
        case 'A': AddFound(); break;
        case 'i': m_level += m_built.IntoElem() ? 1 : 0; break;
        case 'o': m_level -= m_built.OutOfElem() ? 1 : 0; break;
        default: break;
        }
    }

    // The navigator takes names as C strings: a NUL ends one.
    void Find(const CString& text) {
        const CString name(text.GetString());
        m_found = m_reader.FindChildElem(name);
        m_foundName = m_reader.GetChildTagName();
        fuzz::Require(m_found ? name.IsEmpty() || m_foundName == name : m_foundName.IsEmpty(),
                      "GetChildTagName names the child found");
        const CString data = m_reader.GetChildData();
        fuzz::Require(fuzz::HoldsOnlyCharacters(data), "GetChildData holds characters only");
        fuzz::Require(m_found || data.IsEmpty(), "a failed search gives no data");
    }

    void AddFound() {
        if (!m_found || m_foundName.IsEmpty()) return;
        const CString data = m_reader.GetChildData();
        if (!m_built.AddElem(m_foundName, data)) return;
        if (m_level == 1) m_rootChildren.push_back({m_foundName, data, false});
        if (m_level == 2 && !m_rootChildren.empty()) m_rootChildren.back().hasChildren = true;
    }

    // What reading gives of a root's child: white space beside child elements is dropped.
    static CString DataRead(const CString& data, bool hasChildren) {
        const bool blank = data.str().find_first_not_of(u" \t\n\r") == std::u16string::npos;
        return hasChildren && blank ? CString() : data;
    }

    // The rebuilt document reads back, and the root's children carry the data they were given.
    void CheckRebuilt() {
        RequireRoundTripOnceRead(m_built);
        if (m_rootChildren.empty()) return;
        CMarkup reread;
        fuzz::Require(reread.SetDoc(m_built.GetDoc()), "the rebuilt document reads back");
        for (const RootChild& child : m_rootChildren) {
            fuzz::Require(reread.FindChildElem(child.name), "a rebuilt child is found again");
            fuzz::Require(reread.GetChildData() == DataRead(child.data, child.hasChildren), "a rebuilt child keeps its data");
        }
    }

    std::vector<CString> m_names;
    CMarkup m_reader;
    bool m_accepted = false;
    bool m_found = false;  // by the latest search
    CString m_foundName;   // of the child it found
    CMarkup m_built;
    int m_level = 0;  // of the rebuilt document's position: 1 among the root's children
    struct RootChild {
        CString name, data;
        bool hasChildren;
    };
    std::vector<RootChild> m_rootChildren;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const Program program = ReadProgram(input);
    Walk(Document(input, program)).Run(program.steps);
    return 0;
}
