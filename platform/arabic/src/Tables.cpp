/*
 * Derives the code-page tables from ICU and answers the form lookups on them. tables() runs
 * build() on first use; build() decodes the high bytes of both code pages, has describe() classify
 * the IBM-864 characters, and files each one under its letter, its ligature or the exact map. If
 * ICU lacks a converter or the normaliser, the tables stay empty with ok false, and that result is
 * kept for later calls too.
 */
#include "Tables.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unorm2.h>

#include <memory>

namespace bidix {
namespace {

// Lets unique_ptr close the ICU converter on every return path of its users.
struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status));
    // ICU warnings are not failures, so a converter opened with a warning is still used.
    if (U_FAILURE(status))
        return nullptr;
    // An unassigned byte must read as unassigned, not as ICU's substitute.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // The move must be explicit: a conditional expression would try to copy the local, and a
    // unique_ptr cannot be copied.
    return U_SUCCESS(status) ? std::move(converter) : nullptr;
}

// The one character a byte stands for; 0 when the code page leaves it unassigned.
char16_t decode(UConverter* converter, std::uint8_t byte)
{
    const char in = static_cast<char>(byte);
    UChar out[4] = {};
    UErrorCode status = U_ZERO_ERROR;
    // Each byte is decoded on its own, so no state may carry over from the byte before.
    ucnv_reset(converter);
    const int32_t length = ucnv_toUChars(converter, out, 4, &in, 1, &status);
    return U_SUCCESS(status) && length == 1 ? out[0] : 0;
}

// Joining types without a case of their own, left-joining among them, count as None.
Joining joiningOf(char16_t c)
{
    switch (u_getIntPropertyValue(c, UCHAR_JOINING_TYPE)) {
        case U_JT_JOIN_CAUSING:
            return Joining::Causing;
        case U_JT_DUAL_JOINING:
            return Joining::Dual;
        case U_JT_RIGHT_JOINING:
            return Joining::Right;
        case U_JT_TRANSPARENT:
            return Joining::Transparent;
        default:
            return Joining::None;
    }
}

// Sets form only when it returns true. Characters without a positional decomposition, such as
// digits, give false.
bool formOf(char16_t c, Form& form)
{
    switch (u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE)) {
        case U_DT_ISOLATED:
            form = Isolated;
            return true;
        case U_DT_FINAL:
            form = Final;
            return true;
        case U_DT_INITIAL:
            form = Initial;
            return true;
        case U_DT_MEDIAL:
            form = Medial;
            return true;
        default:
            return false;
    }
}

// Marks share the U+0620-U+065F range with the letters, so only the joining type tells them apart.
bool isLetter(char16_t c)
{
    return inLetterRange(c) && joiningOf(c) != Joining::Transparent;
}

// What an IBM-864 character is, from its Unicode presentation form and the
// form's compatibility decomposition (FE8F -> <isolated> 0628).
Ibm864Char describe(char16_t unicode, const UNormalizer2* nfkd)
{
    Ibm864Char ch;
    ch.unicode = unicode;
    ch.joining = unicode ? joiningOf(unicode) : Joining::None;
    Form form;
    if (!unicode || !formOf(unicode, form))
        return ch;
    UChar parts[8] = {};
    UErrorCode status = U_ZERO_ERROR;
    // The raw decomposition goes one step only. A full one would split alef with hamza above into
    // alef and a combining hamza, and its lam-alef ligature would then have three parts and match
    // no case below.
    const int32_t count = unorm2_getRawDecomposition(nfkd, unicode, parts, 8, &status);
    if (U_FAILURE(status))
        return ch;
    if (count == 1 && isLetter(parts[0])) {
        ch.kind = Kind::Letter;
        ch.base[0] = parts[0];
        // Shaping needs the behaviour of the base letter, not that of the fixed presentation form.
        ch.joining = joiningOf(parts[0]);
    } else if (count == 2 && parts[0] == kLam && isLetter(parts[1]) && joiningOf(parts[1]) == Joining::Right) {
        ch.kind = Kind::Ligature;
        ch.base[0] = parts[0];
        ch.base[1] = parts[1];
        ch.joining = Joining::Right;  // lam joins back, alef ends the join
    } else if (count == 2 && (parts[0] == u' ' || parts[0] == 0x0640) && joiningOf(parts[1]) == Joining::Transparent) {
        // A mark shown on a space or a tatweel: stands for the mark alone.
        ch.kind = Kind::Mark;
        ch.base[0] = parts[1];
        ch.joining = Joining::Transparent;
    } else {
        return ch;
    }
    ch.form = form;
    return ch;
}

Tables build()
{
    Tables t;
    const Converter win1256 = openConverter("windows-1256");
    const Converter ibm864 = openConverter("ibm-864");
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfkd = unorm2_getNFKDInstance(&status);
    // Returns with ok still false; callers have to check it before trusting a lookup.
    if (!win1256 || !ibm864 || U_FAILURE(status))
        return t;

    for (int i = 0; i < kArabicCount; ++i)
        t.letterJoining[i] = joiningOf(static_cast<char16_t>(kArabicBase + i));

    for (int i = 0; i < 128; ++i) {
        const auto byte = static_cast<std::uint8_t>(0x80 + i);
        const char16_t c = decode(win1256.get(), byte);
        t.win1256High[i] = c;
        // Unassigned bytes are left out, so 0 never becomes a key. If two bytes decode to the same
        // character, the first one stays.
        if (c)
            t.toWin1256.emplace(c, byte);
    }

    for (int i = 0; i < 128; ++i) {
        const auto byte = static_cast<std::uint8_t>(0x80 + i);
        const Ibm864Char ch = describe(decode(ibm864.get(), byte), nfkd);
        t.ibm864High[i] = ch;
        switch (ch.kind) {
            case Kind::Letter: {
                // The first byte found for a form wins. Stored bytes are 0x80 or higher, so 0 can
                // mean an empty slot.
                std::uint8_t& slot = t.letterForms[ch.base[0] - kArabicBase][ch.form];
                if (!slot)
                    slot = byte;
                break;
            }
            case Kind::Ligature:
                // The slot is chosen by the alef, as the lam is common to all of them. Index 1
                // holds the final form and index 0 the isolated one.
                if (ch.form == Isolated || ch.form == Final)
                    t.lamAlef[ch.base[1] - kArabicBase][ch.form == Final ? 1 : 0] = byte;
                break;
            case Kind::Mark:
                // A mark from the PC side becomes its isolated form.
                if (ch.form == Isolated)
                    t.toIbm864.insert_or_assign(ch.base[0], byte);
                else
                    t.toIbm864.emplace(ch.base[0], byte);
                break;
            // Characters without letter forms, such as digits and punctuation, are found by their
            // exact code. Letters are not entered here, because formByte finds them.
            case Kind::Other:
                if (ch.unicode)
                    t.toIbm864.emplace(ch.unicode, byte);
                break;
        }
    }
    t.ok = true;
    return t;
}

// Nearest forms first: a letter that joins the next one keeps that look
// (initial <-> medial), one that does not keeps its end shape (isolated <-> final).
constexpr Form kFallback[FormCount][FormCount] = {
    {Isolated, Final, Initial, Medial},
    {Final, Isolated, Medial, Initial},
    {Initial, Medial, Isolated, Final},
    {Medial, Initial, Final, Isolated},
};

}  // namespace

// Asking for one form is enough, since its fallback row goes through all four.
bool Tables::hasForms(char16_t letter) const
{
    return formByte(letter, Isolated) != 0;
}

// For a letter that has only isolated and initial bytes, a wanted Final gives the isolated byte
// and a wanted Medial the initial one.
std::uint8_t Tables::formByte(char16_t letter, Form wanted) const
{
    if (!inLetterRange(letter))
        return 0;
    const auto& forms = letterForms[letter - kArabicBase];
    for (Form form : kFallback[wanted])
        if (forms[form])
            return forms[form];
    return 0;
}

std::uint8_t Tables::ligatureByte(char16_t alef, bool joinedToPrevious) const
{
    if (!inLetterRange(alef))
        return 0;
    const auto& forms = lamAlef[alef - kArabicBase];
    const int wanted = joinedToPrevious ? 1 : 0;
    // A letter that forms no ligature with lam has both slots at 0, so the result is 0 and the
    // caller shapes the lam normally.
    return forms[wanted] ? forms[wanted] : forms[1 - wanted];
}

const Tables& tables()
{
    // Built once; C++ makes the first-use initialisation thread-safe.
    static const Tables instance = build();
    return instance;
}

}  // namespace bidix
