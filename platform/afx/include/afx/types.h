// The framework's basic types and constants, with the values the pages and templates use.
#pragma once

#include <cstdint>

using BOOL = int;
// A file that includes wx or glib first has them as macros of the same values already.
#ifndef TRUE
constexpr BOOL TRUE = 1;
#endif
#ifndef FALSE
constexpr BOOL FALSE = 0;
#endif
using UINT = unsigned int;
using DWORD = uint32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using LPBYTE = BYTE*;
using LONG = int32_t;
using LRESULT = intptr_t;
using UINT_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;

struct CPoint { int x = 0; int y = 0; };
struct CRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// Dialog results and message box types.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_DEFBUTTON2 = 0x100;

// Messages and notification codes.
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT BN_CLICKED = 0;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT NM_CLICK = static_cast<UINT>(-2);
constexpr UINT IPN_FIELDCHANGED = static_cast<UINT>(-860);
constexpr UINT LVN_KEYDOWN = static_cast<UINT>(-155);

// Virtual-key codes.
constexpr WORD VK_DELETE = 0x2E;

// Window display.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

// Check states.
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

// List view.
constexpr DWORD LVS_EX_GRIDLINES = 0x1;
constexpr DWORD LVS_EX_SUBITEMIMAGES = 0x2;
constexpr DWORD LVS_EX_CHECKBOXES = 0x4;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x20;
constexpr DWORD LVS_EX_SINGLEROW = 0x40000;
constexpr int LVCFMT_LEFT = 0;
constexpr int LVSIL_SMALL = 1;
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;
constexpr UINT LVIS_SELECTED = 0x2;
constexpr UINT LVIS_FOCUSED = 0x1;
constexpr UINT LVNI_SELECTED = 0x2;
constexpr UINT LVHT_NOWHERE = 0x1;
constexpr UINT LVHT_ONITEMICON = 0x2;
constexpr UINT LVHT_ONITEMLABEL = 0x4;
constexpr UINT LVHT_ONITEMSTATEICON = 0x8;
constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;

// Image lists.
constexpr UINT ILC_MASK = 0x1;
constexpr UINT ILC_COLOR24 = 0x18;

// Property page descriptor flags.
constexpr DWORD PSP_DEFAULT = 0x0;
constexpr DWORD PSP_USEHICON = 0x2;
constexpr DWORD PSP_USETITLE = 0x8;
constexpr DWORD PSP_HASHELP = 0x20;

// Open-file dialog flags.
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
