// The row model of the exception list: what a row's kind, detail, name, scope and icon are made
// of, shared by the rows the firewall lists and the rows the page adds.
#pragma once

#include "afx/afx.h"

namespace firewall {

// A row's item data.
enum ExceptionKind : DWORD_PTR { kProgramException = 0, kPortException = 1 };

enum ExceptionColumn : int { kColName = 0, kColDetail = 1, kColScope = 2 };

// Program paths here use "/"; paths written with "\" keep working.
bool IsPathSeparator(char16_t ch);
// Begins with "//" or holds "\\" anywhere: a program on another machine, whose file is not opened.
bool IsNetworkPath(const CString& strPath);
// Where the program's name begins (after the last separator); -1 when the path holds none.
int ProgramNameStart(const CString& strPath);
// The row icon of a program: network icon, the program's own, or the plain program icon.
HICON ProgramRowIcon(const CString& strPath);

// "80 (TCP)": the detail of a port row, which later commands take apart again.
CString PortDetail(const CString& strNumber, const CString& strProtocol);
// The number (the text before the blank that precedes the first "(") and the protocol (at most
// three characters after it) of a port row's detail; false when the detail holds no "(".
bool SplitPortDetail(const CString& strDetail, CString& strNumber, CString& strProtocol);

// The scope of every row the page adds: any computer.
CString AnyScopeText();
// The scope as shown: "*" and LocalSubNet (in any case) in words, any other scope as it is.
CString ScopeText(const CString& strScope);
// "Enabled" in any case; any other action, an empty one too, leaves the exception disabled.
BOOL IsEnabledAction(const CString& strAction);

}  // namespace firewall
