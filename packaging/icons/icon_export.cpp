// netpages_icon_export XPM SIZE PNG: writes the XPM picture as a SIZE x SIZE PNG with alpha.
// Whole multiples keep the pixel art's hard edges; other sizes are resampled smoothly.
#include <cstdio>
#include <cstdlib>

#include <wx/image.h>
#include <wx/init.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: netpages_icon_export XPM SIZE PNG\n", stderr);
        return 2;
    }
    wxInitializer initializer;
    wxImage::AddHandler(new wxXPMHandler);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    if (!image.LoadFile(argv[1], wxBITMAP_TYPE_XPM)) {
        std::fprintf(stderr, "netpages_icon_export: cannot read %s\n", argv[1]);
        return 1;
    }
    const int size = std::atoi(argv[2]);
    if (size <= 0) {
        std::fprintf(stderr, "netpages_icon_export: bad size %s\n", argv[2]);
        return 2;
    }
    image.InitAlpha();
    const bool whole = size % image.GetWidth() == 0;
    image.Rescale(size, size, whole ? wxIMAGE_QUALITY_NEAREST : wxIMAGE_QUALITY_HIGH);
    if (!image.SaveFile(argv[3], wxBITMAP_TYPE_PNG)) {
        std::fprintf(stderr, "netpages_icon_export: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
