// Which command service backend a host's pages talk to. In order: the simulated machine when the
// command line asks for it, NETPAGES_SERVICE, the host's "Service" setting beside its "Language"
// (the installed settings file names the real machine), else the simulated machine.
#pragma once

namespace host_cli {

// Settles the choice for the service library, which reads it from NETPAGES_SERVICE.
void ChooseService(bool simulate);

}  // namespace host_cli
