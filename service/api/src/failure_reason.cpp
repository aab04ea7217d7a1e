#include "failure_reason.h"

#include <string_view>

namespace service {
namespace {

constexpr std::u16string_view kErrorPrefix = u"ERROR: ";
// A reason is shown on one line of a bar and in a dump, not a whole answer document.
constexpr size_t kLongestReason = 1000;

}  // namespace

std::string ReasonOf(const CString& answer) {
    std::u16string_view reason = answer.str();
    if (reason.starts_with(kErrorPrefix)) reason.remove_prefix(kErrorPrefix.size());
    constexpr std::u16string_view blanks = u" \t\r\n";
    const size_t first = reason.find_first_not_of(blanks);
    if (first == std::u16string_view::npos) return "the command failed";
    reason = reason.substr(first, reason.find_last_not_of(blanks) - first + 1);
    if (reason.size() <= kLongestReason) return ToUtf8(reason);
    const bool splitsAPair = reason[kLongestReason - 1] >= 0xD800 && reason[kLongestReason - 1] <= 0xDBFF;
    return ToUtf8(reason.substr(0, splitsAPair ? kLongestReason - 1 : kLongestReason)) + "\u2026";
}

}  // namespace service
