// Icons and bitmaps: immutable images known by where they came from. The module's own come from
// its XPM resources; program icons from files an icon lookup found. A window system decodes them
// when it draws; the headless one only names them.
#pragma once

#include <string>

namespace afx {

struct Icon {
    std::string source;  // "icon 13040", "bitmap 13006", or the image file's path
    std::string xpm;     // XPM text for resource images, empty for files
    std::string file;    // image file (PNG, SVG, XPM) for program icons
};

// Interns an icon: the same source always gives the same handle, which lives until the process
// ends, so an image list or a static never holds a dangling icon.
const Icon* InternIcon(Icon icon);

}  // namespace afx

using HICON = const afx::Icon*;
