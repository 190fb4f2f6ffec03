#pragma once
// The failure the logo converter throws inside; the entry turns it into its
// result code and keeps its reason for PicmillLastReason
// (contracts/logoconv/Picmill.h).

#include <string>
#include <utility>

#include "logoconv/Picmill.h"

namespace picmill {

struct Failure {
    int code;
    std::string reason;                // for the developer: what exactly was found
    int detail = PICMILL_REASON_NONE;  // for the user: a PicmillReason of a refused picture
};

[[noreturn]] inline void fail(int code, std::string reason, int detail = PICMILL_REASON_NONE)
{
    throw Failure{code, std::move(reason), detail};
}

}  // namespace picmill
