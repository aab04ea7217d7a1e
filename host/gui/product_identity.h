// The window's name and icon are the product's: the first page's title, in the language the
// pages show, and the first page's icon, the one the menu entry's icon is made from.
#pragma once

namespace wxui {
class SheetWindow;
}  // namespace wxui

void ShowProductIdentity(wxui::SheetWindow& sheet);
