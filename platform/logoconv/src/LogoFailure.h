#pragma once
// The failure the logo converter throws inside; the entry turns it into its
// result code (contracts/logoconv/Picmill.h).

#include <string>
#include <utility>

namespace picmill {

struct Failure {
    int code;
    std::string reason;
};

[[noreturn]] inline void fail(int code, std::string reason)
{
    throw Failure{code, std::move(reason)};
}

}  // namespace picmill
