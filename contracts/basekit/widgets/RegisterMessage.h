#pragma once
// Process-wide message ids by name, so that windows that never see each other
// agree on the id of a notification (as the selected-store change).

#include "basekit/widgets/Export.h"

// The id of the message `name`: registered on the first call, the same id for
// the same name afterwards. 0 for an empty name or when no id is left.
BASEKITWIDGETS_API unsigned int RegisterEcrMessage(const char* name);
