// The marks' colours keep a contrast of 4.5:1 under light and dark themes, at every step of
// their fading, computed from the theme's own list colours.
#include <gmock/gmock.h>

#include "wxui/mark_colours.h"

namespace {

struct Theme {
    const char* name;
    wxColour background, text;
};

const Theme kThemes[] = {
    {"light", wxColour(255, 255, 255), wxColour(0, 0, 0)},
    {"Adwaita", wxColour(255, 255, 255), wxColour(46, 52, 54)},
    {"Adwaita dark", wxColour(45, 45, 45), wxColour(238, 238, 236)},
    {"black", wxColour(0, 0, 0), wxColour(255, 255, 255)},
    {"mid grey, text too light", wxColour(128, 128, 128), wxColour(200, 200, 200)},
    {"dark blue", wxColour(20, 30, 60), wxColour(220, 220, 255)},
};

TEST(ContrastRatio, MatchesKnownPairs) {
    EXPECT_NEAR(wxui::ContrastRatio(wxColour(0, 0, 0), wxColour(255, 255, 255)), 21.0, 0.01);
    EXPECT_NEAR(wxui::ContrastRatio(wxColour(119, 119, 119), wxColour(255, 255, 255)), 4.48, 0.01);
    EXPECT_NEAR(wxui::ContrastRatio(wxColour(10, 20, 30), wxColour(10, 20, 30)), 1.0, 1e-9);
}

TEST(MarkColours, KeepTheirContrastUnderEveryTheme) {
    for (const Theme& theme : kThemes) {
        const wxui::MarkColours colours(theme.background, theme.text);
        for (const double share : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            EXPECT_GE(wxui::ContrastRatio(colours.NewText(share), colours.NewBackground(share)), wxui::kLeastContrast) << theme.name << " " << share;
            EXPECT_GE(wxui::ContrastRatio(colours.GoneText(share), theme.background), wxui::kLeastContrast) << theme.name << " " << share;
        }
        EXPECT_GE(wxui::ContrastRatio(colours.download, theme.background), wxui::kLeastContrast) << theme.name;
        EXPECT_GE(wxui::ContrastRatio(colours.upload, theme.background), wxui::kLeastContrast) << theme.name;
        // Marks stay marks: a new row's background differs from the list's, a gone row's text
        // from the others' where the theme leaves room between its text and 4.5:1.
        EXPECT_NE(colours.NewBackground(0), theme.background) << theme.name;
        if (wxui::ContrastRatio(colours.text, theme.background) > 2 * wxui::kLeastContrast) {
            EXPECT_NE(colours.GoneText(1), colours.text) << theme.name;
        }
    }
}

TEST(MarkColours, ANewRowUnderADarkThemeIsNoLongerLightTextOnAmber) {
    const wxColour amber(255, 232, 150), light(238, 238, 236);
    ASSERT_LT(wxui::ContrastRatio(light, amber), 1.5);  // what the fixed amber gave
    const wxui::MarkColours dark(wxColour(45, 45, 45), light);
    EXPECT_GE(wxui::ContrastRatio(dark.NewText(0), dark.NewBackground(0)), wxui::kLeastContrast);
}

}  // namespace
