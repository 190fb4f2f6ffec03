#pragma once
// Streaming check that a byte sequence is well-formed UTF-8 (no overlong
// forms, no surrogates, nothing above U+10FFFF, nothing cut off at the end).
// Fed in pieces, so a file is checked in one pass without holding it.

#include <cstddef>

namespace rowsplit {

class Utf8Check {
public:
    // False as soon as the bytes seen so far cannot be UTF-8.
    bool feed(const unsigned char* bytes, size_t count);
    // True when everything fed is UTF-8 and no sequence is left open.
    bool complete() const { return m_valid && m_pending == 0; }

private:
    bool m_valid = true;
    int m_pending = 0;           // continuation bytes still expected
    unsigned char m_low = 0x80;  // range of the next continuation byte
    unsigned char m_high = 0xBF;
};

}  // namespace rowsplit
