#pragma once
// The last error of the calling thread, as Scsv_GetLastError reports it.

#include <string>

namespace rowsplit {

struct Failure {
    long code = 0;
    std::string text;
};

void clearError();
void setError(long code, std::string text);
void setError(const Failure& failure);
const Failure& lastError();

}  // namespace rowsplit
