// Everything a page is written against.
#pragma once

#include "afx/controls.h"
#include "base/cstring.h"
#include "base/debug_output.h"
#include "afx/events.h"
#include "afx/module_path.h"
#include "afx/property_page.h"
#include "afx/ptr_list.h"
#include "afx/registry.h"
#include "afx/resources.h"
#include "afx/time_span.h"
#include "afx/types.h"
#include "afx/window_system.h"
