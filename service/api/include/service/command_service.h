// The command service: the one door through which the pages reach the system. A page fills a
// CommandRecord, calls ExecCMD and reads the answer text; which backend answers is the service's
// business (see backend.h).
#pragma once

#include "base/cstring.h"
#include "service/command_record.h"

// Opens the service; non-zero when it is open. Repeated openings are harmless.
int InitModelInterface(const CString& text);
// Closes the service; harmless when it was never opened.
void DeinitModelInterface();
// Runs one command synchronously. The record is not changed; the answer is appended to *answer,
// which callers pass empty. Returns 0 on success, non-zero when the backend reports a failure.
int ExecCMD(CommandRecord* record, CString* answer);
