// Reading a sort key from a cell: numbers as strtod reads them, without its cost.
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cstdlib>
#include <random>
#include <string>

#include "wxui/list_sort_key.h"

namespace {

// strtod in the C locale over the whole text, the number's characters only.
bool StrtodReads(const std::string& text, double& number) {
    // Letters and spaces are refused first, since strtod would also take "1e5", "inf" or leading
    // blanks; empty text would otherwise pass the end check below.
    if (text.empty() || text.find_first_not_of("0123456789.-+") != std::string::npos) return false;
    char* end = nullptr;
    number = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use: "1.2.3" ends after "1.2", so it is no
    // number.
    return end == text.c_str() + text.size();
}

TEST(ListSortKey, ReadsNumbersAsStrtodDoes) {
    // Copied, because a later setlocale call may overwrite the string returned.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // strtod takes its decimal point from the locale; with a comma, "9.5" would stop after "9".
    std::setlocale(LC_NUMERIC, "C");
    std::mt19937 random(42);
    // Among these, 2^53 + 1 needs rounding, 400 nines overflow to infinity and the 1 after 400
    // zeros underflows to 0.
    const std::string fixed[] = {"0", "-0", "+0.0", "5.", ".5", "-.5", "+", "-", ".", "..5", "1.2.3", "--1", "+-1", "1-2",
                                 "9007199254740993", "18446744073709551616", "0.1234567890123456789012345",
                                 std::string(400, '9'), "0." + std::string(400, '0') + "1", "-" + std::string(330, '7') + ".5"};
    std::vector<std::string> texts(std::begin(fixed), std::end(fixed));
    const std::string alphabet = "0123456789000.-+";
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const size_t length = random() % 4 == 0 ? random() % 40 : random() % 10;
        // Signs, the last two of the alphabet, are drawn only for the first character.
        for (size_t j = 0; j < length; ++j) text += alphabet[random() % (j == 0 ? alphabet.size() : alphabet.size() - 2)];
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        double expected = 0, read = 0;
        const bool number = StrtodReads(text, expected);
        ASSERT_EQ(wxui::ReadsAsNumber(std::u16string(text.begin(), text.end()), read), number) << text;
        if (number) {
            // Bits are compared because == would take -0 for 0.
            ASSERT_EQ(std::bit_cast<uint64_t>(read), std::bit_cast<uint64_t>(expected)) << text;
        }
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
