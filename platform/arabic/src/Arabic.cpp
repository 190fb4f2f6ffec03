/*
 * Converts text byte by byte between Windows-1256 and IBM-864, and chooses the joined letter forms
 * of IBM-864 text. The functions keep no state: they read the Tables passed in, which must have
 * been built successfully. Conversion to IBM-864 asks for isolated forms, so shapeIbm864 has to
 * run afterwards to join the letters. Shaping works in two passes: it expands the bytes into units
 * of base letters, then picks each form from the unit's neighbours.
 */
#include "Arabic.h"

#include <cstdint>
#include <vector>

namespace bidix {
namespace {

constexpr char16_t kArabicIndicZero = 0x0660;

char toChar(std::uint8_t byte)
{
    return static_cast<char>(byte);
}

void appendWin1256(std::string& out, char16_t c, const Tables& t)
{
    const auto it = t.toWin1256.find(c);
    out += it != t.toWin1256.end() ? toChar(it->second) : kReplacement;
}

// A character of the text being shaped: an Arabic letter (a ligature counts as
// lam and alef) or any other byte, which is copied as it is.
struct Unit {
    char16_t letter;  // 0: not a letter
    std::uint8_t byte;
    Joining joining;
};

bool joinsNext(Joining j)
{
    return j == Joining::Dual || j == Joining::Causing;
}

bool joinsPrevious(Joining j)
{
    return j == Joining::Dual || j == Joining::Right || j == Joining::Causing;
}

}  // namespace

std::string win1256ToIbm864(std::string_view text, const Tables& t)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x80) {
            out += c;
            continue;
        }
        char16_t u = t.win1256High[byte - 0x80];
        // IBM-864 has no alef with hamza below; the plain alef reads closest.
        if (u == kAlefHamzaBelow && !t.hasForms(u))
            u = kAlef;
        // formByte gives 0 for digits, punctuation and marks, and for an unassigned byte, whose u
        // is 0. Those fall through to the exact map or the replacement.
        if (const std::uint8_t form = t.formByte(u, Isolated)) {
            out += toChar(form);
        } else {
            const auto it = u ? t.toIbm864.find(u) : t.toIbm864.end();
            out += it != t.toIbm864.end() ? toChar(it->second) : kReplacement;
        }
    }
    return out;
}

std::string ibm864ToWin1256(std::string_view text, const Tables& t)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x80) {
            out += c;
            continue;
        }
        // The ASCII branch above must come first, because ibm864() indexes its table with byte -
        // 0x80.
        const Ibm864Char& ch = t.ibm864(byte);
        if (ch.kind != Kind::Other) {
            for (const char16_t base : ch.base)
                if (base)
                    appendWin1256(out, base, t);
        } else if (ch.unicode >= kArabicIndicZero && ch.unicode <= kArabicIndicZero + 9) {
            // Windows-1256 writes Arabic numbers with the ASCII digits.
            out += static_cast<char>('0' + (ch.unicode - kArabicIndicZero));
        } else if (ch.unicode) {
            appendWin1256(out, ch.unicode, t);
        } else {
            out += kReplacement;
        }
    }
    return out;
}

std::string shapeIbm864(std::string_view text, const Tables& t)
{
    // Back to base letters first, so that shaping shaped text changes nothing.
    std::vector<Unit> units;
    units.reserve(text.size() + 8);
    for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x80) {
            units.push_back({0, byte, Joining::None});
            continue;
        }
        const Ibm864Char& ch = t.ibm864(byte);
        if (ch.kind == Kind::Letter) {
            units.push_back({ch.base[0], byte, ch.joining});
        } else if (ch.kind == Kind::Ligature) {
            // The ligature is described as joining only backwards, which is wrong for its lam
            // alone, so both halves take their own joining type from letterJoining. Their byte is
            // not written back, since they are letters.
            units.push_back({ch.base[0], byte, t.letterJoining[ch.base[0] - kArabicBase]});
            units.push_back({ch.base[1], byte, t.letterJoining[ch.base[1] - kArabicBase]});
        } else {
            // A letter of 0 makes the second pass copy the byte. Marks also land here and keep
            // their Transparent type, so the neighbour search skips them.
            units.push_back({0, byte, ch.joining});
        }
    }

    // Neighbours are the nearest units on either side that are not marks.
    auto previousJoins = [&](std::size_t i) {
        while (i-- > 0)
            if (units[i].joining != Joining::Transparent)
                return joinsNext(units[i].joining);
        return false;
    };
    auto nextJoins = [&](std::size_t i) {
        while (++i < units.size())
            if (units[i].joining != Joining::Transparent)
                return joinsPrevious(units[i].joining);
        return false;
    };

    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Unit& unit = units[i];
        if (!unit.letter) {
            out += toChar(unit.byte);
            continue;
        }
        // A join needs both sides to agree. Beh after alef is not joined, because alef never joins
        // forwards.
        const bool joinedBefore = joinsPrevious(unit.joining) && previousJoins(i);
        // The alef must be the very next unit; a mark between the two has letter 0 and prevents
        // the ligature. The skipped alef stays in units, so the letter after it still sees a
        // neighbour that does not join forwards.
        if (unit.letter == kLam && i + 1 < units.size() && units[i + 1].letter) {
            if (const std::uint8_t ligature = t.ligatureByte(units[i + 1].letter, joinedBefore)) {
                out += toChar(ligature);
                ++i;
                continue;
            }
        }
        const bool joinedAfter = joinsNext(unit.joining) && nextJoins(i);
        // Three dual-joining letters in a row become Initial, Medial and Final; one standing alone
        // becomes Isolated.
        const Form form = joinedBefore ? (joinedAfter ? Medial : Final) : (joinedAfter ? Initial : Isolated);
        out += toChar(t.formByte(unit.letter, form));
    }
    return out;
}

}  // namespace bidix
