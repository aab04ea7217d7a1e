/*
 * Finds control characters in UTF-8 text and refuses text that holds one, quoting it with those
 * characters escaped so that the message itself stays printable.
 */
#include "service/plain_text.h"

#include <cstdio>

#include "service/command_error.h"

namespace service {
namespace {

// The length of the control character at the start of text (1 for C0 and DEL, 2 for C1 in
// UTF-8), 0 when it starts with none.
size_t ControlAt(std::string_view text) {
    // Needs a non-empty text; both callers loop only while at is below the size.
    const auto first = static_cast<unsigned char>(text[0]);
    if (first < 0x20 || first == 0x7F) return 1;
    // C2 is never a continuation byte in UTF-8, so stepping byte by byte does not mistake the 0x80
    // in C3 80 for a control character.
    if (first == 0xC2 && text.size() > 1) {
        const auto second = static_cast<unsigned char>(text[1]);
        if (second >= 0x80 && second <= 0x9F) return 2;
    }
    return 0;
}

}  // namespace

bool HoldsControlCharacter(std::string_view text) {
    for (size_t at = 0; at < text.size(); ++at)
        if (ControlAt(text.substr(at))) return true;
    return false;
}

std::string Printable(std::string_view text) {
    std::string printable;
    for (size_t at = 0; at < text.size();) {
        const size_t control = ControlAt(text.substr(at));
        if (!control) {
            printable += text[at++];
            continue;
        }
        for (size_t byte = 0; byte < control; ++byte) {
            char escaped[8];
            // A CR becomes \x0D, and the pair C2 85 becomes \xC2\x85.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[at + byte]));
            printable += escaped;
        }
        at += control;
    }
    return printable;
}

void RequirePlainText(std::string_view text, const std::string& what) {
    if (HoldsControlCharacter(text))
        throw CommandError(what + " \"" + Printable(text) +
                           "\" holds a control character, which names, paths and addresses cannot hold");
}

}  // namespace service
