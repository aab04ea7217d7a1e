// The rate update's flat table against a map, under random keeps and lookups that make it grow.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "pages/monitor/text_index.h"

TEST(TextIndex, AnswersAsAMapKeepingFirstOrLastValues) {
    std::mt19937 random(3);
    std::vector<std::u16string> texts;
    for (int n = 0; n < 300; ++n) texts.push_back(u"192.0.2." + std::u16string(static_cast<size_t>(n % 7), u'x') + char16_t(u'0' + n % 10) + char16_t(n));
    for (int round = 0; round < 20; ++round) {
        // As the rows a table indexes, a value names its key: value n is kept with text n % 300.
        const auto textOf = [&](int value) { return std::u16string_view(texts[static_cast<size_t>(value) % texts.size()]); };
        monitor::TextIndex<std::u16string_view, std::hash<std::u16string_view>, decltype(textOf)> index(textOf, random() % 8);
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
