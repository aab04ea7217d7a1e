// Closing the sheet after applying a page's change looks at the service: a change it refused
// keeps the sheet open, where the notice says why.
#pragma once

void WatchFailuresWhileClosing();
