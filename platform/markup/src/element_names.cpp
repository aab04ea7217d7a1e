/*
 * Compares a UTF-8 name with a UTF-16 one by encoding each code point beyond ASCII into a small
 * buffer and matching its bytes. SameName calls in at the first such unit, both names being equal
 * up to there. Both must end in a zero, as no lengths are passed.
 */
#include "element_names.h"

namespace markup {
namespace {

// The UTF-8 bytes of one code point; returns how many.
int EncodeUtf8(char32_t cp, unsigned char (&bytes)[4]) {
    if (cp < 0x80) {
        bytes[0] = static_cast<unsigned char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        bytes[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
        bytes[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        bytes[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
        bytes[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        bytes[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        return 3;
    }
    bytes[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
    bytes[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
    bytes[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    bytes[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 4;
}

}  // namespace

bool SameNameBeyondAscii(const char* utf8, const char16_t* name) {
    const auto* byte = reinterpret_cast<const unsigned char*>(utf8);
    for (; *name; ++name) {
        char32_t cp = *name;
        if (cp < 0x80) {
            if (*byte++ != cp) return false;
            continue;
        }
        // At the last unit name[1] is the terminator, which fails the range test, so a high
        // surrogate there counts as lone.
        if (cp >= 0xD800 && cp <= 0xDBFF && name[1] >= 0xDC00 && name[1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (name[1] - 0xDC00);
            ++name;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        unsigned char bytes[4];
        const int count = EncodeUtf8(cp, bytes);
        // The encoded bytes are all 0x80 or above, so a shorter utf8 fails at its terminator and
        // is not read beyond it.
        for (int k = 0; k < count; ++k)
            if (*byte++ != bytes[k]) return false;
    }
    return *byte == '\0';
}

}  // namespace markup
