// The rate update's flat table against a map, under random keeps and lookups that make it grow.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "pages/monitor/text_index.h"

namespace {

template <class Hasher>
void CompareWithAMap() {
    std::mt19937 random(3);
    std::vector<std::u16string> texts;
    for (int n = 0; n < 300; ++n) texts.push_back(u"192.0.2." + std::u16string(static_cast<size_t>(n % 7), u'x') + char16_t(u'0' + n % 10) + char16_t(n));
    for (int round = 0; round < 20; ++round) {
        // As the rows a table indexes, a value names its key: value n is kept with text n % 300.
        const auto textOf = [&](int value) { return std::u16string_view(texts[static_cast<size_t>(value) % texts.size()]); };
        monitor::TextIndex<std::u16string_view, Hasher, decltype(textOf)> index(textOf, random() % 8);
        std::map<std::u16string_view, int> expected;
        for (int step = 0; step < 2000; ++step) {
            const size_t key = random() % texts.size();
            const std::u16string_view text = texts[key];
            const int value = static_cast<int>(key + texts.size() * (random() % 4));
            switch (random() % 3) {
                case 0:
                    ASSERT_EQ(index.KeepFirst(text, value), expected.try_emplace(text, value).first->second);
                    break;
                case 1:
                    index.KeepLast(text, value);
                    expected[text] = value;
                    break;
                default: {
                    const int* found = index.Find(text);
                    const auto known = expected.find(text);
                    ASSERT_EQ(found != nullptr, known != expected.end());
                    if (found) {
                        ASSERT_EQ(*found, known->second);
                    }
                }
            }
        }
    }
}

}  // namespace

TEST(TextIndex, AnswersAsAMapKeepingFirstOrLastValues) {
    CompareWithAMap<std::hash<std::u16string_view>>();
    CompareWithAMap<monitor::TextHash>();
}

// Every unit counts, the tail's too, and nothing beyond the text: the same text amid other
// units hashes alike, one changed unit (or one unit more) differently.
TEST(TextIndex, HashReadsEveryUnitOfTheTextAndNoOther) {
    for (size_t length = 0; length <= 20; ++length) {
        std::u16string text;
        for (size_t n = 0; n < length; ++n) text += static_cast<char16_t>(u'a' + n);
        const std::u16string amid = u"<" + text + u">>>>>>>>";
        const size_t hash = monitor::HashText(text);
        EXPECT_EQ(monitor::HashText(std::u16string_view(amid).substr(1, length)), hash) << length;
        EXPECT_NE(monitor::HashText(text + u'a'), hash) << length;
        EXPECT_NE(monitor::HashText(text, 1), hash) << length;
        for (size_t at = 0; at < length; ++at) {
            std::u16string changed = text;
            changed[at] ^= 0x100;
            EXPECT_NE(monitor::HashText(changed), hash) << length << " at " << at;
        }
    }
}
