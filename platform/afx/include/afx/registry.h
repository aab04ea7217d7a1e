// String settings in the shape of the registry the pages' host uses. They are kept in text files:
// the person's own, $XDG_CONFIG_HOME/netpages/registry.ini (~/.config/netpages/ by default), read
// first, so that a value set there wins, then the machine's, /etc/netpages/registry.ini or the
// file NETPAGES_REGISTRY names. Both have the same shape:
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Corvana\Telvix]
//   Language=English
//
// A file may be saved as UTF-8 (with or without a byte-order mark) or as UTF-16 with its
// byte-order mark; it is read only when it is a regular file of at most 1 MiB, and a file that
// cannot be used is named with the reason in the debugger output. Values are handed out as
// UTF-16 with their terminating zero, byte counts and room semantics as the registry has them.
#pragma once

#include "base/cstring.h"
#include "afx/types.h"

struct RegistryKey;
using HKEY = RegistryKey*;
extern const HKEY HKEY_LOCAL_MACHINE;

using REGSAM = DWORD;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr DWORD REG_SZ = 1;

// Opening for write access fails: the settings files are people's, never the module's.
LONG RegOpenKeyEx(HKEY parent, const CString& subKey, DWORD options, REGSAM access, HKEY* result);
// size: in bytes, the room of data on entry and the bytes the value needs on return.
LONG RegQueryValueEx(HKEY key, const CString& name, DWORD* reserved, DWORD* type, LPBYTE data, DWORD* size);
LONG RegCloseKey(HKEY key);
