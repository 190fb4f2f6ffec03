#pragma once
// What every definitions section class is made of.
//
// A section family has three classes:
//   CQV700iniRegOes<Family>  holds the state and the operations; abstract
//                            (pure virtual AbstractDummy), bound by path or by
//                            (model identifying name, store number) with an
//                            OES flag;
//   CQV700ini<Family>        the register binding (OES flag 0);
//   CQV700iniOes<Family>     the OES terminal binding (OES flag 1).
// A family is written as its RegOes class (constructors from
// QV700INI_REGOES_CONSTRUCTORS, lists from QV700INI_NUMBER_LIST, its own
// operations) followed by QV700INI_SECTION_LAYERS(Family).
//
// Lists and switches are read once, when the object is built; they are a
// snapshot. Single-key reads go to the file each time (the runtime parses a
// file once and keeps it while it is unchanged, so this is cheap).

#include <memory>
#include <utility>
#include "QV700ini/Export.h"
#include "rdl/IniReg.h"
#include "rdl/SplitData.h"

namespace qv700::ini {

// List keys are read with a 1024-byte buffer: at most 1023 characters of list
// text are seen.
inline constexpr int kListBufferSize = 1024;
// Names and titles: 256 characters and a terminator.
inline constexpr int kNameBufferSize = 257;
// Folder paths of "CF" and "CRP_FILES": 1023 characters and a terminator.
inline constexpr int kPathBufferSize = 1024;

// Number list of a list key (missing key or empty value: empty list).
QV700INI_API CSplitData ReadNumberList(const CQV700iniReg& ini, const char* section, const char* key);
// Number list made of the leading decimal digits of a section's key names
// (a name without leading digits gives 0), in file order.
QV700INI_API CSplitData ReadKeyNameList(const CQV700iniReg& ini, const char* section);

// ON/OFF switches.
// Usual rule: 1 unless the value equals "OFF" (any letter case); a missing key
// reads as `missingValue`.
QV700INI_API int ReadSwitch(const CQV700iniReg& ini, const char* section, const char* key, int missingValue);
// Strict rule: 1 only when the value equals "ON" (any letter case).
QV700INI_API int ReadOnSwitch(const CQV700iniReg& ini, const char* section, const char* key);
// Writes "ON" for any non-zero value, "OFF" for 0.
QV700INI_API void WriteSwitch(const CQV700iniReg& ini, const char* section, const char* key, int on);

// Text of a key (default ""), read through a buffer of `bufferSize` bytes and
// copied to `out` when `out` is not null (`out` must hold bufferSize bytes).
QV700INI_API void ReadText(const CQV700iniReg& ini, const char* section, const char* key, char* out, int bufferSize);
// Writes a name or title in double quotes, so leading and trailing blanks
// survive (the read strips the quotes again).
QV700INI_API void WriteQuoted(const CQV700iniReg& ini, const char* section, const char* key, const char* text);
// 1 when the section has the key (whatever its value, empty included), else 0.
QV700INI_API int HasKey(const CQV700iniReg& ini, const char* section, const char* key);

}  // namespace qv700::ini

// The constructors of a RegOes class: bind the base, then read the section.
// PathT is `const char*` (or `char*` for the families that take it).
#define QV700INI_REGOES_CONSTRUCTORS(Family, PathT)                                            \
    CQV700iniRegOes##Family(PathT path, int oes) : CQV700iniReg(path, oes)                     \
    {                                                                                          \
        Initialize();                                                                          \
    }                                                                                          \
    CQV700iniRegOes##Family(PathT name, int userNo, int oes) : CQV700iniReg(name, userNo, oes) \
    {                                                                                          \
        Initialize();                                                                          \
    }                                                                                          \
    CQV700iniRegOes##Family(const CQV700iniRegOes##Family&) = default;                         \
    CQV700iniRegOes##Family& operator=(const CQV700iniRegOes##Family&) = default;              \
    virtual void AbstractDummy() = 0

// The constructors of a RegOes class whose family reads nothing when it is
// built: it reads each key when an operation asks for it.
#define QV700INI_REGOES_CONSTRUCTORS_NOINIT(Family, PathT)                                        \
    CQV700iniRegOes##Family(PathT path, int oes) : CQV700iniReg(path, oes) {}                     \
    CQV700iniRegOes##Family(PathT name, int userNo, int oes) : CQV700iniReg(name, userNo, oes) {} \
    CQV700iniRegOes##Family(const CQV700iniRegOes##Family&) = default;                            \
    CQV700iniRegOes##Family& operator=(const CQV700iniRegOes##Family&) = default;                 \
    virtual void AbstractDummy() = 0

// The three operations of one number list held in `member`:
// Get<Name>ValueCount(), Get<Name>ValueFromIndex(index, value) and, with
// QV700INI_NUMBER_LIST, the membership test IsName(value). Name may be empty.
#define QV700INI_NUMBER_LIST_READ(Name, member)                 \
    int Get##Name##ValueCount() const                           \
    {                                                           \
        return member.GetCount();                               \
    }                                                           \
    void Get##Name##ValueFromIndex(int index, int* value) const \
    {                                                           \
        if (value)                                              \
            *value = member.GetAt(index);                       \
    }
#define QV700INI_NUMBER_LIST(Name, IsName, member) \
    QV700INI_NUMBER_LIST_READ(Name, member)        \
    int IsName(int value) const                    \
    {                                              \
        return member.Contains(value);             \
    }

namespace qv700::ini {

// The register and OES classes of a family, by the family's base class
// (QV700INI_SECTION_LAYERS fills it in).
template <class Base>
struct SectionLayers;

// A family's section of a register's (oes 0) or an OES terminal's
// definitions, over a path or a model name and store number: the one
// register/OES choice, for callers that hold the base class.
template <class Base, class... Args>
std::unique_ptr<Base> NewSection(int oes, Args&&... args)
{
    if (oes)
        return std::make_unique<typename SectionLayers<Base>::Oes>(std::forward<Args>(args)...);
    return std::make_unique<typename SectionLayers<Base>::Register>(std::forward<Args>(args)...);
}

}  // namespace qv700::ini

// The register and OES classes of a family.
#define QV700INI_SECTION_LAYERS(Family, PathT)                                                     \
    class QV700INI_API CQV700ini##Family : public CQV700iniRegOes##Family {                        \
    public:                                                                                        \
        explicit CQV700ini##Family(PathT path) : CQV700iniRegOes##Family(path, 0) {}               \
        CQV700ini##Family(PathT name, int userNo) : CQV700iniRegOes##Family(name, userNo, 0) {}    \
        void AbstractDummy() override {}                                                           \
    };                                                                                             \
    class QV700INI_API CQV700iniOes##Family : public CQV700iniRegOes##Family {                     \
    public:                                                                                        \
        explicit CQV700iniOes##Family(PathT path) : CQV700iniRegOes##Family(path, 1) {}            \
        CQV700iniOes##Family(PathT name, int userNo) : CQV700iniRegOes##Family(name, userNo, 1) {} \
        void AbstractDummy() override {}                                                           \
    };                                                                                             \
    namespace qv700::ini {                                                                         \
    template <>                                                                                    \
    struct SectionLayers<CQV700iniRegOes##Family> {                                                \
        using Register = CQV700ini##Family;                                                        \
        using Oes = CQV700iniOes##Family;                                                          \
    };                                                                                             \
    }                                                                                              \
    static_assert(true, "")
