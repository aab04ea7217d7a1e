#include "document_writer.h"

#include <string>
#include <string_view>

namespace markup {
namespace {

// pugixml escapes a carriage return in attributes but writes it as is in text, where a reader
// would turn it into a line feed. Written compactly, every carriage return in the output is one
// of a text: the navigator's trees hold no comments or processing instructions, and the
// parser has already turned those of CDATA sections into line feeds.
class CarriageReturnEscaper : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override {
        const std::string_view chunk(static_cast<const char*>(data), size);
        size_t start = 0;
        for (size_t cr = chunk.find('\r'); cr != std::string_view::npos; cr = chunk.find('\r', start)) {
            m_text.append(chunk.substr(start, cr - start)).append("&#13;");
            start = cr + 1;
        }
        m_text.append(chunk.substr(start));
    }

    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

}  // namespace

CString WriteDocument(const pugi::xml_document& document) {
    CarriageReturnEscaper writer;
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return FromUtf8(writer.Text());
}

}  // namespace markup
