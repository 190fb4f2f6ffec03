#pragma once
// The Arabic code-page library as the suite uses it: loaded by name, its
// entries looked up by name. Every call gets buffers of exactly the size the
// entries promise to respect (source: its length + 1; target: 2 * length + 1),
// so a read or write beyond them shows under AddressSanitizer.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "arabic/Bidixpc.h"
#include "rdl/Module.h"

namespace bidixtest {

struct Result {
    int code = -1;
    std::string text;
};

class BidixModule {
public:
    BidixModule()
    {
        m_module = AecrbsLoadModule(BIDIX_MODULE);
        if (!m_module)
            return;
        toIbm864Entry =
            reinterpret_cast<PFN_Bidix_Win1256_to_Ibm864>(AecrbsGetModuleProc(m_module, "Bidix_Win1256_to_Ibm864"));
        toWin1256Entry =
            reinterpret_cast<PFN_Bidix_Ibm864_to_Win1256>(AecrbsGetModuleProc(m_module, "Bidix_Ibm864_to_Win1256"));
        formatEntry = reinterpret_cast<PFN_Bidix_Format_Ibm864>(AecrbsGetModuleProc(m_module, "Bidix_Format_Ibm864"));
        setRevSpaceEntry = reinterpret_cast<PFN_Bidix_Format_SetRevSpaceFlag>(
            AecrbsGetModuleProc(m_module, "Bidix_Format_SetRevSpaceFlag"));
    }
    ~BidixModule()
    {
        if (setRevSpaceEntry)
            setRevSpaceEntry(0);
        AecrbsFreeModule(m_module);
    }
    BidixModule(const BidixModule&) = delete;
    BidixModule& operator=(const BidixModule&) = delete;

    bool loaded() const { return m_module && toIbm864Entry && toWin1256Entry && formatEntry && setRevSpaceEntry; }

    Result toIbm864(const std::string& text) const { return convert(toIbm864Entry, text); }
    Result toWin1256(const std::string& text) const { return convert(toWin1256Entry, text); }
    Result format(const std::string& text, int mode = 1) const
    {
        const auto source = exactCopy(text);
        const auto target = std::make_unique<char[]>(2 * text.size() + 1);
        Result r;
        r.code = formatEntry(source.get(), target.get(), mode);
        r.text = target.get();
        return r;
    }
    int setRevSpaceFlag(int flag) const { return setRevSpaceEntry(flag); }

    PFN_Bidix_Win1256_to_Ibm864 toIbm864Entry = nullptr;
    PFN_Bidix_Ibm864_to_Win1256 toWin1256Entry = nullptr;
    PFN_Bidix_Format_Ibm864 formatEntry = nullptr;
    PFN_Bidix_Format_SetRevSpaceFlag setRevSpaceEntry = nullptr;

private:
    static std::unique_ptr<char[]> exactCopy(const std::string& text)
    {
        auto copy = std::make_unique<char[]>(text.size() + 1);
        std::memcpy(copy.get(), text.c_str(), text.size() + 1);
        return copy;
    }

    template <typename Entry>
    static Result convert(Entry entry, const std::string& text)
    {
        const auto source = exactCopy(text);
        const auto target = std::make_unique<char[]>(2 * text.size() + 1);
        Result r;
        int length = -1;
        r.code = entry(source.get(), target.get(), &length);
        r.text = target.get();
        EXPECT_EQ(length, static_cast<int>(r.text.size())) << "reported length";
        return r;
    }

    HAECRBSMODULE m_module = nullptr;
};

// One character field through the suite's conversion of a program text file:
// direction 0 (PC to register) converts the code page, then formats; direction
// 1 formats, then converts back. A value that grew loses leading spaces (only
// those at its start, at most the growth); the result is cut or space-padded
// to the field width.
inline std::string convertField(const BidixModule& bidix, const std::string& field, int direction)
{
    const std::size_t width = field.size();
    std::string work = field;
    if (direction == 1) {
        const Result formatted = bidix.format(work);
        EXPECT_EQ(formatted.code, 0);
        work = formatted.text.substr(0, 512);
    }
    const Result converted = direction == 1 ? bidix.toWin1256(work) : bidix.toIbm864(work);
    EXPECT_EQ(converted.code, 0);
    work = converted.text;
    if (work.size() > width) {
        std::size_t drop = 0;
        while (drop < work.size() - width && work[drop] == ' ')
            ++drop;
        work.erase(0, drop);
    }
    if (direction == 0) {
        const Result formatted = bidix.format(work);
        EXPECT_EQ(formatted.code, 0);
        work = formatted.text.substr(0, 512);
    }
    work.resize(width, ' ');
    return work;
}

// Bytes written as hexadecimal pairs, for readable failure messages.
inline std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace bidixtest
