#pragma once
// Character tables of the Arabic code-page library, built once from ICU's
// Windows-1256 and IBM-864 converters and its character properties, and
// read-only afterwards (safe to share between threads).

#include <array>
#include <cstdint>
#include <unordered_map>

namespace bidix {

// Presentation forms, in the order the fallback tables use.
enum Form : std::uint8_t { Isolated, Final, Initial, Medial, FormCount };

// How a character joins its neighbours when Arabic text is shaped.
enum class Joining : std::uint8_t {
    None,         // breaks joining (spaces, digits, Latin, hamza)
    Causing,      // tatweel: joins on both sides, has no forms
    Dual,         // joins the previous and the next letter
    Right,        // joins the previous letter only (alef, dal, reh, waw...)
    Transparent,  // marks (shadda): skipped when looking for neighbours
};

enum class Kind : std::uint8_t {
    Other,     // not an Arabic letter: kept as it is by the shaping
    Letter,    // a presentation form of one Arabic letter
    Ligature,  // a lam-alef ligature: base = lam, alef
    Mark,      // a presentation form of a mark (shadda): base = the mark
};

// One high byte (0x80-0xFF) of IBM-864. Bytes below 0x80 are ASCII in both
// code pages and never need a table.
struct Ibm864Char {
    Kind kind = Kind::Other;
    Form form = Isolated;
    Joining joining = Joining::None;
    char16_t unicode = 0;       // 0: the byte is unassigned
    char16_t base[2] = {0, 0};  // base letter(s) of a form; 0 when unused
};

// Arabic letters (and the marks after them, U+0620-U+065F) are indexed by
// (letter - kArabicBase).
inline constexpr char16_t kArabicBase = 0x0620;
inline constexpr int kArabicCount = 0x40;
inline constexpr char16_t kLam = 0x0644;
inline constexpr char16_t kAlef = 0x0627;
inline constexpr char16_t kAlefHamzaBelow = 0x0625;

inline bool inLetterRange(char16_t c)
{
    return c >= kArabicBase && c < kArabicBase + kArabicCount;
}

struct Tables {
    bool ok = false;
    std::array<char16_t, 128> win1256High{};   // byte 0x80 + i -> Unicode
    std::array<Ibm864Char, 128> ibm864High{};  // byte 0x80 + i
    // IBM-864 byte of each form of a letter, 0 when the code page lacks it.
    std::array<std::array<std::uint8_t, FormCount>, kArabicCount> letterForms{};
    std::array<Joining, kArabicCount> letterJoining{};
    // Lam-alef ligature bytes by alef letter: [Isolated], [Final]; 0 = none.
    std::array<std::array<std::uint8_t, 2>, kArabicCount> lamAlef{};
    std::unordered_map<char16_t, std::uint8_t> toIbm864;   // non-letters, exact
    std::unordered_map<char16_t, std::uint8_t> toWin1256;  // high bytes, exact

    const Ibm864Char& ibm864(std::uint8_t byte) const { return ibm864High[byte - 0x80]; }
    bool hasForms(char16_t letter) const;
    // The byte for a letter in the wanted form, or the nearest form the code
    // page has (same joining towards the next letter first); 0 when none.
    std::uint8_t formByte(char16_t letter, Form wanted) const;
    // The lam-alef ligature byte for this alef, the other form if the wanted
    // one is missing; 0 when IBM-864 has no ligature with this alef.
    std::uint8_t ligatureByte(char16_t alef, bool joinedToPrevious) const;
};

// The tables, built on first use; ok is false when ICU's converters are
// missing.
const Tables& tables();

}  // namespace bidix
