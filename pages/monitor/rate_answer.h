// The entries of the monitor's rate list, read as the page finds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CMarkup;

namespace monitor {

// Where one text of the answer lies in RateAnswer::texts.
struct TextSpan {
    uint32_t offset = 0;
    uint32_t length = 0;
};

struct RateEntry {
    TextSpan local;
    TextSpan remote;  // TCP entries only
    TextSpan up;      // shown in the download column
    TextSpan down;    // shown in the upload column
};

// The texts of all entries lie one after the other in one buffer, so that reading an answer
// allocates a few times instead of once per text.
struct RateAnswer {
    std::u16string texts;
    std::vector<RateEntry> tcp;
    std::vector<RateEntry> udp;

    std::u16string_view Text(TextSpan span) const { return std::u16string_view(texts).substr(span.offset, span.length); }
};

// The "TCP" block, then the "UDP" block after it. Each entry starts at the next "Local"; its
// other elements are searched forward by name without testing that they were found, so an entry
// that lacks one takes it from the entry after.
//
// answerLength: that of the answer the navigator read. Its texts are parts of it, so a buffer of
// that length is taken at once instead of grown by copies.
RateAnswer ReadRateAnswer(CMarkup& xml, size_t answerLength = 0);

}  // namespace monitor
