#include "CsvTwoHalves.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <system_error>
#include <thread>

namespace qv700::csv {

namespace {

// Where a large file may be cut in two for two threads: after the line end
// nearest its middle that is outside quotes (an even number of quotes before
// it). 0 when the file is small or no such line end is found soon.
size_t TwoParts(std::string_view text)
{
    constexpr size_t kLarge = size_t{1} << 20;
    if (text.size() < kLarge)
        return 0;
    size_t at = text.size() / 2;
    size_t quotes = static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(at), '"'));
    for (int line = 0; line < 64; ++line) {
        const size_t lf = text.find('\n', at);
        if (lf == std::string_view::npos || lf + 1 >= text.size())
            return 0;
        quotes += static_cast<size_t>(
            std::count(text.begin() + static_cast<ptrdiff_t>(at), text.begin() + static_cast<ptrdiff_t>(lf), '"'));
        if (quotes % 2 == 0)
            return lf + 1;
        at = lf + 1;
    }
    return 0;
}

}  // namespace

bool NormaliseInTwo(std::string_view text, Encoding encoding, const CsvLayout& layout, char separator, Records* out,
                    bool* firstRecordCount)
{
    *firstRecordCount = false;
    const size_t cut = TwoParts(text);
    if (cut == 0)
        return false;
    Normaliser first(text.substr(0, cut), encoding, layout);
    Normaliser second(text.substr(cut), encoding, layout);
    second.SetContinuation();
    Records rest(EstimateRecords(text.substr(cut), layout));
    CsvProblem firstProblem, secondProblem;
    int secondDone = 0;
    int firstDone = 0;
    try {
        std::thread other([&] {
            try {
                secondDone = second.Run(separator, &rest, &secondProblem);
            } catch (...) {
                secondDone = 0;
            }
        });
        try {
            firstDone = first.Run(separator, out, &firstProblem);
        } catch (...) {
            other.join();
            throw;
        }
        other.join();
    } catch (const std::system_error&) {
        return false;  // no thread to be had
    }
    *firstRecordCount = !firstDone && first.CountAtFirstRecord();
    if (!firstDone || !secondDone || first.RecordCount() == 0)
        return false;
    if (second.RecordCount() > 0 && (second.Expected() != first.Expected() || second.BaseOnly() != first.BaseOnly() ||
                                     second.FirstNumber() != first.RecordCount() + 1))
        return false;
    out->Append(rest);
    return true;
}

}  // namespace qv700::csv
