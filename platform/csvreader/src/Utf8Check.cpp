/*
 * Checks UTF-8 as a small state machine that keeps the number of continuation bytes due and the
 * range allowed for the next one. The state lives in the object, so a character may be split
 * between two calls, and a failure is final.
 */
#include "Utf8Check.h"

namespace rowsplit {

bool Utf8Check::feed(const unsigned char* bytes, size_t count)
{
    for (size_t i = 0; m_valid && i < count; ++i) {
        const unsigned char b = bytes[i];
        if (m_pending > 0) {
            if (b < m_low || b > m_high) {
                m_valid = false;
                break;
            }
            // The narrowed range holds only for the first continuation byte. Resetting both bounds
            // here also lets each lead byte below set just the bound that differs.
            m_low = 0x80;
            m_high = 0xBF;
            --m_pending;
            continue;
        }
        if (b < 0x80)
            continue;
        // Lead bytes and the range of their first continuation byte (the
        // well-formed sequences of the Unicode standard, table 3-7).
        if (b >= 0xC2 && b <= 0xDF) {
            m_pending = 1;
        } else if (b == 0xE0) {
            m_pending = 2;
            m_low = 0xA0;
        } else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
            m_pending = 2;
        } else if (b == 0xED) {
            m_pending = 2;
            m_high = 0x9F;
        } else if (b == 0xF0) {
            m_pending = 3;
            m_low = 0x90;
        } else if (b >= 0xF1 && b <= 0xF3) {
            m_pending = 3;
        } else if (b == 0xF4) {
            m_pending = 3;
            m_high = 0x8F;
        } else {
            // Stray continuation bytes, C0, C1 and F5 to FF end up here.
            m_valid = false;
        }
    }
    return m_valid;
}

}  // namespace rowsplit
