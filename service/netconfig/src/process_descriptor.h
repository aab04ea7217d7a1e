// pidfd_open and pidfd_send_signal: descriptors of processes, which stay bound to the process
// they were opened for even when its id is reused.
#pragma once

// glibc 2.36 declares these without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}
