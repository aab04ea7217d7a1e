/*
 * Turns the framework's icons into wx bitmaps, decoding each icon once for each size asked for.
 * PictureBitmap looks in the module's cache first and calls Decode on a miss. Decode brings SVG
 * files out at the wanted size, while other pictures arrive at their own size and are scaled
 * afterwards.
 */
#include "wxui/pictures.h"

#include <map>
#include <utility>

#include <wx/bmpbndl.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/module.h>
#include <wx/mstream.h>

namespace wxui {
namespace {

constexpr int kNaturalSvgSize = 32;

using PictureCache = std::map<std::pair<HICON, int>, wxBitmap>;

// The decoded pictures live while wx does: the module empties the cache before wx shuts down.
class PictureCacheModule : public wxModule {
public:
    static PictureCache& Cache() {
        static PictureCache cache;
        return cache;
    }
    bool OnInit() override {
        // Without the handlers registered, LoadFile could not recognise the common picture
        // formats.
        wxInitAllImageHandlers();
        return true;
    }
    void OnExit() override { Cache().clear(); }

private:
    wxDECLARE_DYNAMIC_CLASS(PictureCacheModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(PictureCacheModule, wxModule);

bool IsSvgFile(const std::string& path) {
    // The name needs something before the extension: "a.SVG" passes, a bare ".svg" does not.
    return path.size() > 4 && wxString::FromUTF8(path.substr(path.size() - 4)).Lower() == ".svg";
}

wxImage Decode(const afx::Icon& icon, int size) {
    wxLogNull quiet;  // a picture that cannot be decoded is no error: the view shows none
    // XPM data wins over a file name when an icon has both.
    if (!icon.xpm.empty()) {
        wxMemoryInputStream stream(icon.xpm.data(), icon.xpm.size());
        return wxImage(stream, wxBITMAP_TYPE_XPM);
    }
    if (icon.file.empty()) return {};
    const wxString path = wxString::FromUTF8(icon.file);
    if (IsSvgFile(icon.file)) {
        const wxSize side(size > 0 ? size : kNaturalSvgSize, size > 0 ? size : kNaturalSvgSize);
        return wxBitmapBundle::FromSVGFile(path, side).GetBitmap(side).ConvertToImage();
    }
    wxImage image;
    image.LoadFile(path);
    return image;
}

}  // namespace

wxBitmap PictureBitmap(HICON icon) { return PictureBitmap(icon, 0); }

wxBitmap PictureBitmap(HICON icon, int size) {
    if (!icon) return wxNullBitmap;
    PictureCache& cache = PictureCacheModule::Cache();
    const auto key = std::make_pair(icon, size);
    // The key holds the icon's address, not its content, and size 0 stands for the picture's own
    // size.
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    wxImage image = Decode(*icon, size);
    if (image.IsOk() && size > 0 && (image.GetWidth() != size || image.GetHeight() != size))
        image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
    // A failed decode is stored too, as a null bitmap, so it is not tried again at each redraw.
    return cache[key] = image.IsOk() ? wxBitmap(image) : wxNullBitmap;
}

}  // namespace wxui
