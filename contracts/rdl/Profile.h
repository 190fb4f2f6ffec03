#pragma once
// Private-profile (INI) file access with the rules of the Windows
// private-profile functions, which every definitions file relies on:
//  - section and key names match without regard to letter case and
//    surrounding blanks; the first matching section and key win;
//  - values are trimmed and one pair of surrounding double or single quotes is
//    removed; lines starting with ';' are comments;
//  - a value longer than the buffer is cut to size - 1;
//  - a write replaces the first matching key's value, appends a missing key at
//    the end of its section and a missing section at the end of the file, and
//    keeps every other line as it was; the file is replaced atomically;
//  - reads accept CR LF and LF; writes use CR LF.
// A file is parsed once and kept while its size and modification time stay the
// same, so reading many keys never re-parses it.

#include "rdl/Export.h"

// Copies the value of `key` (or `def` when missing) into `out`, cut to
// size - 1; answers the number of characters copied. With `key` null, copies
// every key name of the section, each ended by a zero and the list ended by an
// extra zero, cut to the buffer (only whole names that fit are given; the answer
// is then size - 2, as the platform's function does). With `section` null, the
// same for the section names.
QV700RDL_API int QV700GetPrivateProfileString(const char* section, const char* key, const char* def, char* out,
                                              int size, const char* path);
// Leading decimal number of the value (an optional sign allowed), else `def`.
QV700RDL_API int QV700GetPrivateProfileInt(const char* section, const char* key, int def, const char* path);
// Writes `value` for `key`. A null `value` deletes the key, a null `key` the
// whole section. Answers 1 when the file was written.
QV700RDL_API int QV700WritePrivateProfileString(const char* section, const char* key, const char* value,
                                                const char* path);
// Writes the file `from` as a new file `to` with one write applied as
// QV700WritePrivateProfileString would apply it to `from`, which itself is
// never written. For a changed copy to hand to another component: the parse of
// `from` is reused when it is cached, and `to` is replaced atomically. Answers
// 1 when `to` was written; 0 when `from` is missing or unreadable, `to` names
// the same file, the write is refused, or `to` cannot be written.
QV700RDL_API int QV700CopyPrivateProfileWithString(const char* from, const char* section, const char* key,
                                                   const char* value, const char* to);
