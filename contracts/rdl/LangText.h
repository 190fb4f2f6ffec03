#pragma once
// Language texts.
//
// Texts live in <install>/resources/lang/<Language>.xml, grouped by module
// (see docs/runtime.md). The language is the per-user setting "LANGUAGE"
// (default "English"); a text missing in that language falls back to English.
// Texts are UTF-8.

#include <initializer_list>
#include <string>

#include "rdl/Export.h"

// Text of `key` in `module`; empty when the module has no such key (callers
// then ask module "Basekit").
QV700RDL_API std::string LoadXmlResString(const char* module, const char* key);
// Copying form, cut to size - 1; answers the length copied.
QV700RDL_API int LoadXmlResString(const char* module, const char* key, char* out, int size);
// The module's text, else the "Basekit" text, else the key itself.
QV700RDL_API std::string LoadLangText(const char* module, const char* key);
// LoadLangText with %1, %2 ... replaced by `args` in one pass (a value that
// holds "%2" stays as it is).
QV700RDL_API std::string LoadLangTextWith(const char* module, const char* key, std::initializer_list<std::string> args);
