/*
 * Starts the updater through the shared program start, under its title.
 */
#include "update/update_start.h"

namespace tav {

bool BeginUpdate(const StartFault &fault) { return BeginProgram(kUpdateApplicationTitle, fault); }

}  // namespace tav
