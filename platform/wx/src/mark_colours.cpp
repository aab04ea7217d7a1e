/*
 * Works out the colours that mark new, gone and transferring rows so that they stay readable on
 * the list's background. Channels become luminance, two luminances a contrast ratio, and
 * WithContrast shifts a colour towards black or white until the ratio is met. The constructor
 * settles the base colours once; the methods taking a share only blend between these, for marks
 * that fade.
 */
#include "wxui/mark_colours.h"

#include <algorithm>
#include <cmath>

namespace wxui {
namespace {

const wxColour kAmber(255, 232, 150);
const wxColour kDownload(30, 100, 200);
const wxColour kUpload(30, 150, 60);

// Undoes the sRGB curve, which is a straight line near black and a power above it: channel 10
// (0.039) takes the line, 11 (0.043) the power.
double Linear(unsigned char channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const wxColour& colour) {
    return 0.2126 * Linear(colour.Red()) + 0.7152 * Linear(colour.Green()) + 0.0722 * Linear(colour.Blue());
}

// The limit is in linear light, not in channel values: a grey of 117 counts as dark, 118 does not.
bool IsDark(const wxColour& colour) { return Luminance(colour) < 0.18; }

}  // namespace

double ContrastRatio(const wxColour& a, const wxColour& b) {
    const double x = Luminance(a), y = Luminance(b);
    // The 0.05 keeps the divisor above zero for black. Equal colours give 1, black on white 1.05 /
    // 0.05 = 21.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

wxColour Blend(const wxColour& from, const wxColour& to, double share) {
    // The share must lie in 0 to 1, or the result may not fit a channel. The difference is an int
    // and may be negative: 200 towards 100 at 0.35 gives 165.
    const auto mix = [share](unsigned char a, unsigned char b) { return static_cast<unsigned char>(std::lround(a + (b - a) * share)); };
    return wxColour(mix(from.Red(), to.Red()), mix(from.Green(), to.Green()), mix(from.Blue(), to.Blue()));
}

wxColour WithContrast(const wxColour& colour, const wxColour& background, double ratio) {
    if (ContrastRatio(colour, background) >= ratio) return colour;
    const wxColour black(0, 0, 0), white(255, 255, 255);
    // Black or white, whichever stands out more. If even that misses the ratio, high stays at 1
    // below and the pure end colour is returned.
    const wxColour end = ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
    // The least share of the end colour that keeps the ratio, found by halving.
    double low = 0, high = 1;
    // Throughout, low is a share that misses the ratio. Twelve halvings narrow the gap to 1/4096,
    // finer than one channel step.
    for (int step = 0; step < 12; ++step) {
        const double middle = (low + high) / 2;
        (ContrastRatio(Blend(colour, end, middle), background) >= ratio ? high : low) = middle;
    }
    return Blend(colour, end, high);
}

// In the initialisers background and text mean the parameters, not the members, so goneText is
// blended from the text colour as given, before its contrast is raised.
MarkColours::MarkColours(const wxColour& background, const wxColour& text)
    : background(background),
      text(WithContrast(text, background)),
      // Under a dark theme a full amber would glare: a share of it tints the list's background.
      newBackground(IsDark(background) ? Blend(background, kAmber, 0.35) : Blend(background, kAmber, 1.0)),
      goneText(WithContrast(Blend(text, background, 0.6), background)),
      download(WithContrast(kDownload, background)),
      upload(WithContrast(kUpload, background)) {}

wxColour MarkColours::NewBackground(double share) const { return Blend(newBackground, background, share); }

// Measured against the faded background of the same share, since that is what the text stands on.
wxColour MarkColours::NewText(double share) const { return WithContrast(text, NewBackground(share)); }

wxColour MarkColours::GoneText(double share) const { return WithContrast(Blend(text, goneText, share), background); }

}  // namespace wxui
