#pragma once
// The runtime's side of the change gateway (rdl/PgmChange.h).

#include <filesystem>

namespace qv700::rdl {

// Whether the whole-file writers must refuse `target`: a store's working
// program file written from outside the gateway.
bool RefusedOutsideGateway(const std::filesystem::path& target);

// Whether this thread writes through the gateway right now (its own
// replacement of a store's working file).
bool InsideGateway();

// How many change scopes this thread has open (0: each change stands alone).
int ScopeDepth();

}  // namespace qv700::rdl
