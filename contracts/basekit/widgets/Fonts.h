#pragma once
// Font names of the suite's lists and edits, from the system's fonts.

#include <QString>

#include "basekit/widgets/Export.h"

// Family of the system's fixed-pitch font (lists of records, price and rate
// edits). Never empty: without a system font it is the generic "Monospace".
BASEKITWIDGETS_API QString GetFixPitchFontName();
// Family of the system's proportional font (lists of names). Never empty:
// without a system font it is the application font's family, else the
// generic "Sans Serif".
BASEKITWIDGETS_API QString GetPropoPitchFontName();
