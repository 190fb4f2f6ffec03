/*
 * Shared helpers that turn profile text into number lists, switches and plain text, and write
 * switches and quoted text back. Each call goes to the given ini object and keeps no state.
 * Missing keys are covered by the default passed with the read: empty text where missing and empty
 * mean the same, a marker where they must differ.
 */
#include "QV700ini/Section.h"

#include <cstring>
#include <string>
#include <vector>

namespace qv700::ini {

namespace {

// Marks a missing key: no definitions value can hold this byte.
constexpr const char* kMissing = "\x01";

}  // namespace

CSplitData ReadNumberList(const CQV700iniReg& ini, const char* section, const char* key)
{
    char buffer[kListBufferSize] = {};
    ini.GetKeyValueString(section, key, "", buffer, sizeof buffer);
    return CSplitData(buffer, ",");
}

// A null key asks for the section's key names, stored one after another, each with its own
// terminating zero. Names 001 and 002 put the reads at offsets 0 and 4, and the walk ends at 8.
CSplitData ReadKeyNameList(const CQV700iniReg& ini, const char* section)
{
    char buffer[kListBufferSize] = {};
    const int length = ini.GetKeyValueString(section, nullptr, "", buffer, sizeof buffer);
    // A list too long for the buffer ends in a cut name: only whole names count.
    const bool cut = length == static_cast<int>(sizeof buffer) - 2;
    std::vector<int> numbers;
    for (int at = 0; at < length && buffer[at];) {
        const char* name = buffer + at;
        // A whole name has its terminator before length; the cut one runs up to it and is dropped,
        // as its digits could form another file's number.
        if (cut && at + static_cast<int>(std::strlen(name)) >= length)
            break;
        int value = 0;
        // Reads leading digits only: 012 gives 12, and a name without them gives 0. The limit
        // keeps the value at 999999999 or less, so the int can't overflow; further digits are
        // ignored.
        for (const char* p = name; *p >= '0' && *p <= '9'; ++p)
            value = value < 100000000 ? value * 10 + (*p - '0') : value;
        numbers.push_back(value);
        at += static_cast<int>(std::strlen(name)) + 1;
    }
    return CSplitData(std::move(numbers));
}

// Only OFF turns the switch off; an empty value reads as 1, and missingValue applies only when the
// key is absent.
int ReadSwitch(const CQV700iniReg& ini, const char* section, const char* key, int missingValue)
{
    char value[16] = {};
    ini.GetKeyValueString(section, key, kMissing, value, sizeof value);
    if (std::strcmp(value, kMissing) == 0)
        return missingValue;
    return EqualNoCase(value, "OFF") ? 0 : 1;
}

int ReadOnSwitch(const CQV700iniReg& ini, const char* section, const char* key)
{
    char value[16] = {};
    ini.GetKeyValueString(section, key, "", value, sizeof value);
    return EqualNoCase(value, "ON") ? 1 : 0;
}

void WriteSwitch(const CQV700iniReg& ini, const char* section, const char* key, int on)
{
    ini.SetKeyValueString(section, key, on ? "ON" : "OFF");
}

void ReadText(const CQV700iniReg& ini, const char* section, const char* key, char* out, int bufferSize)
{
    // Reading into an own buffer allows a null out and copies just the text and its terminator,
    // leaving the rest of the caller's buffer untouched.
    std::vector<char> buffer(static_cast<size_t>(bufferSize), '\0');
    ini.GetKeyValueString(section, key, "", buffer.data(), bufferSize);
    if (out)
        std::memcpy(out, buffer.data(), std::strlen(buffer.data()) + 1);
}

void WriteQuoted(const CQV700iniReg& ini, const char* section, const char* key, const char* text)
{
    // Null becomes an empty quoted pair, so the key is kept rather than deleted.
    const std::string quoted = std::string("\"") + (text ? text : "") + "\"";
    ini.SetKeyValueString(section, key, quoted.c_str());
}

int HasKey(const CQV700iniReg& ini, const char* section, const char* key)
{
    // Room for the missing-key marker and a little more, so a value that only
    // begins with it does not read as missing.
    if (!section || !key)
        return 0;
    char value[4] = {};
    ini.GetKeyValueString(section, key, kMissing, value, sizeof value);
    return std::strcmp(value, kMissing) != 0 ? 1 : 0;
}

}  // namespace qv700::ini
