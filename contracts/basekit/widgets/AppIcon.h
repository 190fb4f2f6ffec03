#pragma once
// The suite's program icon (a cash register), one for every program's
// windows: 16, 32 and 64 pixels. Drawn by apps/launcher/resources/make_artwork.py.

#include <QIcon>

#include "basekit/widgets/Export.h"

BASEKITWIDGETS_API QIcon GetEcrAppIcon();
