// What the loader runs when the host loads and unloads the module. The shared object calls these
// from its load and unload hooks; tests call them directly.
#pragma once

#include "afx/resources.h"

namespace plugin {

// Registers the module's resources and resolves the language file; false when the module
// cannot be registered (the load then fails).
bool ModuleAttach(HINSTANCE resources);
// Closes the command service once and ends the module's registration.
void ModuleDetach();

}  // namespace plugin
