#pragma once
// The definitions file that says where the archive is on an SD card, for the
// launcher's open command, without windows.

#include <string>

#include "QV700brc/Records.h"

namespace qv700::st {

// The first that exists of: the model the store holder shows (`holderModel`,
// null when it shows none) in store `storeNo`'s copy of its definitions;
// that store's own register model in its copy (the holder shows no store in
// a new database, or after System > Select Store, which the holder is not
// told); outside multi-store mode, where the open makes store 1 of the
// default model afresh, the default model's shipped definitions. "" when
// none exists.
std::string CardDefinitions(const MODEL_EDB* holderModel, int storeNo, int userMode);

}  // namespace qv700::st
