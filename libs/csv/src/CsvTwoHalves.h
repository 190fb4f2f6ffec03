#pragma once
// A large CSV file normalised in two halves on two threads.

#include <string_view>

#include "CsvEncoding.h"
#include "CsvNormaliser.h"
#include "QV700csv/CsvLayout.h"

namespace qv700::csv {

// Normalises a large file in two halves at once, the second on a thread of
// its own. True with `out` filled when both halves went through and join into
// what one pass gives; false otherwise (any problem, a small file), and the
// caller runs the one pass, which reports the problem as it is.
// *firstRecordCount tells whether the first half's first record did not split
// into a record's values.
bool NormaliseInTwo(std::string_view text, Encoding encoding, const CsvLayout& layout, char separator, Records* out,
                    bool* firstRecordCount);

}  // namespace qv700::csv
