// The image list against a plain vector of the same images, under random adds and removals,
// emptying from the front as the firewall page does included.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "afx/controls.h"

TEST(ImageList, KeepsTheImagesAPlainVectorKeeps) {
    const afx::Icon icons[4] = {{"a", {}, {}}, {"b", {}, {}}, {"c", {}, {}}, {"d", {}, {}}};
    // The seed is fixed, so a failing step comes up again at the same place in the next run.
    std::mt19937 random(7);
    CImageList list;
    ASSERT_TRUE(list.Create(14, 14, 0, 1, 1));
    std::vector<HICON> expected;
    for (int step = 0; step < 20000; ++step) {
        const int size = static_cast<int>(expected.size());
        switch (random() % 5) {
            case 0:
            case 1: {
                // With four images for thousands of adds, the same pointer stands in the list many
                // times; a removal by index must take one entry and leave its duplicates.
                HICON icon = &icons[random() % 4];
                ASSERT_EQ(list.Add(icon), size);
                expected.push_back(icon);
                break;
            }
            case 2:  // from the front until it fails, as a list is emptied
                if (random() % 50 == 0) {
                    while (list.Remove(0)) expected.erase(expected.begin());
                    ASSERT_TRUE(expected.empty());
                } else if (size > 0) {
                    ASSERT_TRUE(list.Remove(0));
                    expected.erase(expected.begin());
                }
                break;
            case 3: {
                // The index runs from -1 to size: with 3 images, random() % 5 - 1 gives -1 to 3,
                // so both the special index -1 and the first index past the end come up.
                const int index = static_cast<int>(random() % static_cast<unsigned>(size + 2)) - 1;
                const bool valid = index >= 0 && index < size;
                // Index -1 empties the whole list and succeeds even when there is nothing to
                // remove; any other index outside the list fails and changes nothing.
                ASSERT_EQ(list.Remove(index), valid || index == -1 ? TRUE : FALSE) << index;
                if (index == -1) expected.clear();
                else if (valid) expected.erase(expected.begin() + index);
                break;
            }
            default:
                ASSERT_EQ(list.Add(nullptr), -1);
                break;
        }
        ASSERT_EQ(list.GetImageCount(), static_cast<int>(expected.size()));
        // One random position is compared after each step, with -1 and one past the end included,
        // where GetIcon must give null.
        const int probe = static_cast<int>(random() % static_cast<unsigned>(expected.size() + 2)) - 1;
        ASSERT_EQ(list.GetIcon(probe), probe >= 0 && probe < static_cast<int>(expected.size()) ? expected[static_cast<size_t>(probe)] : nullptr);
    }
}
