/*
 * Lets the closing sheet read the serial of the service's standing failure.
 */
#include "closing_failures.h"

#include "afx/sheet_closing.h"
#include "service/command_failure.h"

void WatchFailuresWhileClosing() {
    afx::SetFailureCountSource([] { return service::StandingFailure().serial; });
}
