// Names, paths and addresses travel as text that must be stored and read back exactly; a control
// character (NUL, CR, LF, TAB and the rest of C0, DEL, C1) would be cut or changed on the way
// (XML turns CR LF into LF, C strings end at NUL), so the service refuses them.
#pragma once

#include <string>
#include <string_view>

namespace service {

// Whether the UTF-8 text holds a control character.
bool HoldsControlCharacter(std::string_view text);
// The text with every control character written as \xNN, for error texts.
std::string Printable(std::string_view text);
// Throws CommandError naming what and the text when it holds a control character.
void RequirePlainText(std::string_view text, const std::string& what);

}  // namespace service
