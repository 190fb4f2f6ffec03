/*
 * Answers queries about machine models from MODELS.INI and keeps a few user options in the
 * settings file. The first query parses the catalogue into one static object, where register and
 * OES models share a vector and are told apart by their kind. Lookups scan that vector in order,
 * so the first match wins when values repeat. The user options bypass the catalogue and go through
 * the settings functions on each call.
 */
#include "rdl/MdlInfo.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Settings.h"
#include "rdl/BasePath.h"
#include "rdl/Profile.h"
#include "rdl/SplitData.h"

using namespace qv700::rdl;

namespace {

constexpr const char* kDefaultCodePage = "windows-1252";

struct CatalogModel {
    Machine_Information info{};
    int kind = CMdlInfo::KindRegister;
    uint32_t fileCommConv = 0;
    std::string codePage = kDefaultCodePage;
    bool oesSupport = false;
};

// The path records which file the contents came from, and a different path triggers a reload.
struct Catalog {
    std::string path;
    std::vector<CatalogModel> models;
    int defaultEcr = 0;
    bool rtlReading = false;
    bool optionsAct = false;
    bool detailSettingAct = false;
};

std::string readText(const std::string& path, const char* section, const char* key)
{
    // Values over 1023 characters are cut, and a missing key reads as empty.
    char buffer[1024] = {};
    QV700GetPrivateProfileString(section, key, "", buffer, sizeof buffer, path.c_str());
    return buffer;
}

bool readSwitch(const std::string& path, const char* section, const char* key)
{
    const std::string value = readText(path, section, key);
    // Only "ON", in any mix of case, switches on; "1" or "TRUE" reads as off.
    return value.size() == 2 && (value[0] == 'O' || value[0] == 'o') && (value[1] == 'N' || value[1] == 'n');
}

void copyField(const std::string& text, char* field, size_t size)
{
    copyText(text, field, static_cast<int>(size));
}

// Appends the models named by one list key. A list entry 12 leads to section MODEL12, and the
// order of the list sets the order in which GetMcnInfo counts.
void readModels(Catalog& catalog, const char* listKey, int kind)
{
    const std::string& path = catalog.path;
    CSplitData numbers(readText(path, "CATALOG", listKey).c_str(), ",");
    for (int i = 0; i < numbers.GetCount(); ++i) {
        const std::string section = "MODEL" + std::to_string(numbers.GetAt(i));
        const char* s = section.c_str();
        CatalogModel m;
        m.kind = kind;
        m.info.ModelNo = numbers.GetAt(i);
        copyField(readText(path, s, "INDENT_NAME"), m.info.IndentName, sizeof m.info.IndentName);
        if (!m.info.IndentName[0])
            continue;  // a model without a name cannot have folders
        copyField(readText(path, s, "VIEW_NAME"), m.info.ViewName, sizeof m.info.ViewName);
        const std::string status = readText(path, s, "STATUS");
        // Only the first character counts, and a missing status becomes the character '0', not the
        // number zero.
        m.info.Status = status.empty() ? '0' : status[0];
        copyField(readText(path, s, "UPDATE"), m.info.Update, sizeof m.info.Update);
        copyField(readText(path, s, "RM_CODE"), m.info.RmCode, sizeof m.info.RmCode);
        // Base 0 lets the file choose the notation: "0x10" is 16, "010" is 8 and "10" is 10.
        // Missing or non-numeric text gives 0.
        m.info.Value = static_cast<uint32_t>(std::strtoul(readText(path, s, "VALUE").c_str(), nullptr, 0));
        // The cast keeps the low eight bits, so 0x1FF is stored as 0xFF.
        m.info.IdCode = static_cast<uint8_t>(std::strtoul(readText(path, s, "ID_CODE").c_str(), nullptr, 0));
        m.fileCommConv = static_cast<uint32_t>(std::strtoul(readText(path, s, "FILE_COMM_CONV").c_str(), nullptr, 0));
        if (const std::string cp = readText(path, s, "CODE_PAGE"); !cp.empty())
            m.codePage = cp;
        m.oesSupport = readSwitch(path, s, "OES_SUPPORT");
        catalog.models.push_back(m);
    }
}

// The catalog is read once per process (per install root).
const Catalog& catalog()
{
    static std::mutex mutex;
    static Catalog cached;
    static bool loaded = false;
    std::lock_guard lock(mutex);
    // The path is worked out on every call, because a change of install root is noticed only by
    // comparing it with the cached one.
    char path[QV700_PATH_BUF] = {};
    std::string current;
    if (CBasePath::GetModelsPath(path) && AecrbsAddPath(path, "MODELS.INI"))
        current = path;
    if (loaded && cached.path == current)
        return cached;
    // Starts from a blank catalogue so that nothing from the former root survives. With no path it
    // stays blank, and that result is cached as well.
    cached = Catalog{};
    cached.path = current;
    loaded = true;
    if (current.empty())
        return cached;
    // Registers go in first, so a search across both kinds prefers a register when an OES model
    // has the same number or name.
    readModels(cached, "ECR_MODELS", CMdlInfo::KindRegister);
    readModels(cached, "OES_MODELS", CMdlInfo::KindOes);
    cached.defaultEcr = QV700GetPrivateProfileInt("CATALOG", "DEFAULT_ECR", 0, current.c_str());
    cached.rtlReading = readSwitch(current, "CATALOG", "ARABIC_RTL_READING");
    cached.optionsAct = readSwitch(current, "CATALOG", "OPTIONS_ACT");
    cached.detailSettingAct = readSwitch(current, "CATALOG", "DETAIL_SETTING_ACT");
    return cached;
}

// Clears the caller's record before searching, so a miss leaves zeros rather than old data. The
// record may be null when only the answer matters.
template <typename Match>
int find(int kind, Machine_Information* out, Match match)
{
    if (out)
        std::memset(out, 0, sizeof *out);
    for (const CatalogModel& m : catalog().models) {
        // The kind is tested first, so the matcher runs only for models of that kind; GetMcnInfo's
        // counter depends on this order.
        if (m.kind == kind && match(m)) {
            if (out)
                *out = m.info;
            return 1;
        }
    }
    return 0;
}

// A non-null name decides alone, and the number is used only when the name is null.
const CatalogModel* findAnyKind(int modelNo, const char* indentName)
{
    for (const CatalogModel& m : catalog().models)
        if (indentName ? std::strcmp(m.info.IndentName, indentName) == 0 : m.info.ModelNo == modelNo)
            return &m;
    return nullptr;
}

}  // namespace

int CMdlInfo::InitMcnInfo(int kind)
{
    int count = 0;
    for (const CatalogModel& m : catalog().models)
        count += m.kind == kind ? 1 : 0;
    return count;
}

int CMdlInfo::InitECRInfo()
{
    return InitMcnInfo(KindRegister);
}

int CMdlInfo::GetMcnInfo(int kind, int index, Machine_Information* out)
{
    int i = 0;
    // Counts models of the wanted kind only. With register, OES, register in the catalogue, index
    // 1 of the registers is the third entry. A negative or too large index matches nothing and
    // answers 0.
    return find(kind, out, [&](const CatalogModel&) { return i++ == index; });
}

int CMdlInfo::GetMcnInfoForModelNo(int kind, int modelNo, Machine_Information* out)
{
    return find(kind, out, [&](const CatalogModel& m) { return m.info.ModelNo == modelNo; });
}

int CMdlInfo::GetMcnInfoForIndentName(int kind, const char* indentName, Machine_Information* out)
{
    // The name must match exactly, including case. A null name matches nothing but still clears
    // the record.
    return find(kind, out,
                [&](const CatalogModel& m) { return indentName && std::strcmp(m.info.IndentName, indentName) == 0; });
}

int CMdlInfo::GetMcnInfoForIDCode(int kind, uint8_t idCode, Machine_Information* out)
{
    return find(kind, out, [&](const CatalogModel& m) { return m.info.IdCode == idCode; });
}

int CMdlInfo::GetMcnInfoForRmCode(int kind, const char* rmCode, Machine_Information* out)
{
    return find(kind, out, [&](const CatalogModel& m) { return rmCode && std::strcmp(m.info.RmCode, rmCode) == 0; });
}

int CMdlInfo::GetDefaultActionECRId()
{
    return catalog().defaultEcr;
}

int CMdlInfo::IsOESSupportECR(int modelNo)
{
    // Only registers are considered, so an OES model's number answers 0 unless a register shares
    // it.
    for (const CatalogModel& m : catalog().models)
        if (m.kind == KindRegister && m.info.ModelNo == modelNo)
            return m.oesSupport ? 1 : 0;
    return 0;
}

uint32_t CMdlInfo::GetFileCommConv(int modelNo)
{
    const CatalogModel* m = findAnyKind(modelNo, nullptr);
    return m ? m->fileCommConv : 0;
}

uint32_t CMdlInfo::GetFileCommConv(const char* indentName)
{
    // The null test is needed here, because findAnyKind would take a null name as a search for
    // model number 0.
    const CatalogModel* m = indentName ? findAnyKind(0, indentName) : nullptr;
    return m ? m->fileCommConv : 0;
}

const char* CMdlInfo::GetCodePage(int modelNo)
{
    const CatalogModel* m = findAnyKind(modelNo, nullptr);
    // The pointer leads into the cached catalogue, so it lasts only until a reload for another
    // install root. Unknown models get the default code page.
    return m ? m->codePage.c_str() : kDefaultCodePage;
}

const char* CMdlInfo::GetCodePage(const char* indentName)
{
    const CatalogModel* m = indentName ? findAnyKind(0, indentName) : nullptr;
    return m ? m->codePage.c_str() : kDefaultCodePage;
}

int CMdlInfo::GetArabicRTLReading()
{
    return catalog().rtlReading ? 1 : 0;
}
int CMdlInfo::GetOptionsAct()
{
    return catalog().optionsAct ? 1 : 0;
}
int CMdlInfo::GetDetailSettingAct()
{
    return catalog().detailSettingAct ? 1 : 0;
}

int CMdlInfo::GetConvertArabic()
{
    return readSettingInt(SettingsFile::Settings, "Options", "ConvertArabic", 0) ? 1 : 0;
}

int CMdlInfo::SetConvertArabic(int on)
{
    // Any non-zero argument is stored as "1".
    return writeSetting(SettingsFile::Settings, "Options", "ConvertArabic", on ? "1" : "0") ? 1 : 0;
}

int CMdlInfo::GetDataFolder(char* out)
{
    if (!out)
        return 0;
    // The buffer must hold QV700_PATH_BUF characters. The answer is 1 even when no folder is set,
    // so callers have to look at the text.
    copyText(readSetting(SettingsFile::Settings, "Options", "DataFolder"), out, QV700_PATH_BUF);
    return 1;
}

int CMdlInfo::SetDataFolder(const char* folder)
{
    // An overlong folder is refused rather than cut, while an empty string is accepted and stored.
    if (!folder || std::strlen(folder) > static_cast<size_t>(QV700_MAX_PATH))
        return 0;
    return writeSetting(SettingsFile::Settings, "Options", "DataFolder", folder) ? 1 : 0;
}

int CMdlInfo::GetDefaultFont(char* out, int size)
{
    if (!out || size <= 0)
        return 0;
    copyText(readSetting(SettingsFile::Settings, "Options", "DefaultFont"), out, size);
    return 1;
}

int CMdlInfo::SetDefaultFont(const char* font)
{
    return font && writeSetting(SettingsFile::Settings, "Options", "DefaultFont", font) ? 1 : 0;
}
