/*
 * Holds one failure per thread, so calls on different threads neither overwrite nor see each
 * other's error code and text.
 */
#include "Errors.h"

#include <utility>

#include "csvreader/Rowsplit.h"

namespace rowsplit {

namespace {
thread_local Failure t_last;
}

void clearError()
{
    t_last.code = SCSV_OK;
    t_last.text.clear();
}

void setError(long code, std::string text)
{
    t_last.code = code;
    t_last.text = std::move(text);
}

void setError(const Failure& failure)
{
    t_last = failure;
}

const Failure& lastError()
{
    return t_last;
}

}  // namespace rowsplit
