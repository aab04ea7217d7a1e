// Built only by the page_include_rule test, which expects it not to compile: with the include
// folders of a page, no backend header can be found, while the base's can.
#include "pages/common/page_command.h"
#include "base/cstring.h"
#include "service/sim_backend.h"
