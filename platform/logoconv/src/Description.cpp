/*
 * Reads the hardware description of a logo and accepts only a layout the converter can write. Each
 * key is fetched as text by one helper, on which the number and keyword checks build. The first
 * key that is missing or out of range ends the reading with a Failure that names it, so a returned
 * Description has passed every check.
 */
#include "Description.h"

#include <filesystem>
#include <system_error>

#include "Binary.h"
#include "LogoFailure.h"
#include "logoconv/Picmill.h"
#include "rdl/Profile.h"

namespace picmill {

namespace {

constexpr const char* kSection = "HARDWARE";

[[noreturn]] void bad(const std::string& reason)
{
    fail(PICMILL_BAD_DESCRIPTION, "the hardware description " + reason);
}

// Refuses a key that yields no text, so its callers need not deal with an empty value.
std::string value(const std::string& path, const char* key)
{
    char text[256] = {};
    QV700GetPrivateProfileString(kSection, key, "", text, sizeof text, path.c_str());
    if (!text[0])
        bad(std::string("has no ") + key);
    return text;
}

// Decimal digits only: "120abc" or "-1" is no size.
int number(const std::string& path, const char* key, int min, int max)
{
    const std::string text = value(path, key);
    long long v = 0;
    bool ok = true;
    for (char c : text) {
        // Testing v against max before the next digit keeps a long row of digits from overflowing:
        // with a limit of 999, "99999" stops counting at 9999.
        ok = ok && c >= '0' && c <= '9' && v <= max;
        if (ok)
            v = v * 10 + (c - '0');
    }
    if (!ok || v < min || v > max)
        bad(std::string("gives ") + key + "=" + text + ", not a number from " + std::to_string(min) + " to " +
            std::to_string(max));
    return static_cast<int>(v);
}

// Compares without regard to case by raising a to z, so `wanted` must be given in capitals;
// "msb_left" matches MSB_LEFT.
void expect(const std::string& path, const char* key, const char* wanted)
{
    std::string text = value(path, key);
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (text != wanted)
        bad(std::string("gives ") + key + "=" + text + "; only " + wanted + " is written here");
}

// The model names a file beside the description, so it must stay a plain
// file name.
bool isPlainModelName(const std::string& name)
{
    if (!plinkw::isValidModelName(name) || name == "." || name == "..")
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '<' || c == '>' || c == '|')
            return false;
    return true;
}

}  // namespace

Description readDescription(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        bad("\"" + path + "\" does not exist");
    Description d;
    d.model = value(path, "MODEL");
    if (!isPlainModelName(d.model))
        bad("gives MODEL=" + d.model + ", not a model's identifying name");
    d.fileNo = number(path, "FILE", 1, 999);
    d.width = number(path, "WIDTH", 1, kMaxLogoDots);
    d.height = number(path, "HEIGHT", 1, kMaxLogoDots);
    d.bytesPerRow = number(path, "BYTES_PER_ROW", 1, kMaxLogoDots);
    // A row needs a bit per dot, rounded up to bytes: 100 dots take 13. More than that is
    // accepted.
    if (d.bytesPerRow < (d.width + 7) / 8)
        bad("gives " + std::to_string(d.bytesPerRow) + " bytes per row, too few for " + std::to_string(d.width) +
            " dots");
    // Called only for its check, since 1 is the single value allowed; the result is not kept.
    number(path, "BITS_PER_DOT", 1, 1);
    expect(path, "DOT_ORDER", "MSB_LEFT");
    expect(path, "ROW_ORDER", "TOP_FIRST");
    expect(path, "SET_BIT", "PRINTED");
    d.threshold = number(path, "THRESHOLD", 0, 255);
    return d;
}

}  // namespace picmill
