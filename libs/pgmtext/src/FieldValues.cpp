/*
 * Turns the raw values of program items into text for a user, and typed text back into values to
 * store. Init reads from the definitions which fields are prices, rates, dates, links and so on;
 * Describe combines those rules with an item's form and allowed values into a FieldShowInfo, and
 * the show and parse methods work from that description. Init has to run before Describe, because
 * without its rules links, amounts and dates would be described as plain numbers. Names of linked
 * records are read once and kept until the next Init. The parse methods report a refusal as a
 * language text key, and RefusalLimit gives the number that belongs to it.
 */
#include "QV700txt/FieldValues.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>

#include "QV700ini/FileSections.h"
#include "basekit/Helpers.h"
#include "basekit/PgmItemTable.h"
#include "basekit/TextCode.h"
#include "rdl/IniReg.h"
#include "rdl/LangText.h"
#include "rdl/Profile.h"

namespace {

constexpr const char* kModule = "QV700txt";
constexpr const char* kFieldInf = "FIELD_INF";
constexpr const char* kDecimals = "FIELD_DECIMALS";
constexpr const char* kNames = "VALUE_NAMES";
constexpr const char* kLinks = "FIELD_LINKS";

// The general settings: decimal places of prices.
constexpr int kSettingsFile = 39;
constexpr int kDecimalsItem = 1;

// Most field indices a layout is read for.
constexpr int kMaxFieldIndex = 1000;

// Most records of a linked file whose names are read.
constexpr int kMaxLinkRecords = 99999;

// A missing key gives `def` back, which Init uses to tell a missing key from one that is present
// but empty.
std::string readString(const char* section, const char* key, const char* def, const char* path)
{
    std::vector<char> out(4096);
    QV700GetPrivateProfileString(section, key, def, out.data(), static_cast<int>(out.size()), path);
    return std::string(out.data());
}

// Parts that do not start with a number, and numbers outside 1 to 99999, are dropped, not
// reported: "12,,0,x,5" gives 12 and 5. For a pair such as a link this means "7,0" yields one
// number and fails the caller's size check.
std::vector<int> numberList(std::string_view text)
{
    std::vector<int> numbers;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find(',', at), text.size());
        const std::string part(text.substr(at, end - at));
        char* stop = nullptr;
        const long n = std::strtol(part.c_str(), &stop, 10);
        if (stop != part.c_str() && n > 0 && n < 100000)
            numbers.push_back(static_cast<int>(n));
        // When no comma follows, `end` is the text's size, so this steps past it and ends the
        // loop.
        at = end + 1;
    }
    return numbers;
}

// The keys of a section whose names are field numbers.
std::vector<int> fieldKeys(const char* section, const char* path)
{
    // With a null key name the profile call lists the section's key names one after another, each
    // with its own terminating zero. The walk below ends at the returned length or at an empty
    // name.
    std::vector<char> keys(65536);
    const int length =
        QV700GetPrivateProfileString(section, nullptr, "", keys.data(), static_cast<int>(keys.size()), path);
    std::vector<int> fields;
    for (int at = 0; at < length && keys[static_cast<size_t>(at)];) {
        const char* key = keys.data() + at;
        char* stop = nullptr;
        const long n = std::strtol(key, &stop, 10);
        // Unlike numberList, the whole key has to be a number here: "12" counts, "12A" is skipped.
        if (stop != key && *stop == '\0' && n > 0 && n < 100000)
            fields.push_back(static_cast<int>(n));
        at += static_cast<int>(std::strlen(key)) + 1;
    }
    return fields;
}

// Keys found by fieldKeys are formed anew from their number before the value is read, so a key is
// found again only when it is written the way CreateFieldNoKeyName writes it or the profile call
// treats the two as equal.
std::string fieldKey(int fieldNo)
{
    char key[12];
    CQV700iniReg::CreateFieldNoKeyName(fieldNo, key);
    return key;
}

bool contains(const std::vector<int>& list, int n)
{
    return std::find(list.begin(), list.end(), n) != list.end();
}

std::string trimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Ignores case for A to Z only. Other bytes, such as those of accented UTF-8 letters, have to
// match exactly, so the result does not depend on the locale.
bool sameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

std::string inBrackets(uint32_t value)
{
    return "(" + std::to_string(value) + ")";
}

std::string text(const char* key)
{
    return LoadLangText(kModule, key);
}

bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

CQV700txtFieldValues::CQV700txtFieldValues(CPgmHandle& handle, std::string codePage)
    : m_handle(handle), m_codePage(std::move(codePage))
{
}

// Bytes that cannot be converted from the code page are handed back unchanged, so the caller still
// has something to show.
std::string CQV700txtFieldValues::ToUtf8(std::string_view bytes) const
{
    std::string utf8;
    if (!EcrTextToUtf8(bytes, m_codePage.c_str(), &utf8))
        utf8.assign(bytes);
    return utf8;
}

// Starts from empty rules and an empty name cache, so it can be called again after the definitions
// or linked files changed. References handed out by LinkNames end here. 0 means there are no
// definitions to read, and the rules then stay empty.
int CQV700txtFieldValues::Init()
{
    m_rules = Rules{};
    m_linkNames.clear();
    m_priceDecimals = 0;
    char definitions[QV700_PATH_BUF] = {};
    if (!m_handle.GetIniFilePath(definitions) || !m_handle.ProfileExist())
        return 0;
    // A copy made before values were described has none of the keys: its
    // model's shipped definitions describe the same layouts.
    const char* rules = definitions;
    // The default "\x01" stands for "no such key", so a key that is present with an empty list
    // still counts as described. Both keys have to be missing before the shipped definitions take
    // over, and they then supply all the rules, not just the missing ones.
    char shipped[QV700_PATH_BUF] = {};
    if (readString(kFieldInf, "SECRETFIELDS", "\x01", definitions) == "\x01" &&
        readString(kFieldInf, "RATEFIELDS", "\x01", definitions) == "\x01" &&
        CQV700iniReg(definitions, 0).GetDefaultIniFilePath(shipped) && shipped[0])
        rules = shipped;
    ReadRules(rules);
    // Day and time stamps came later than the other keys: a copy without
    // one takes its model's.
    if (rules == definitions && CQV700iniReg(definitions, 0).GetDefaultIniFilePath(shipped) && shipped[0])
        for (const auto& [key, list] :
             {std::pair{"DAYFIELDS", &m_rules.days}, std::pair{"STAMPFIELDS", &m_rules.stamps}})
            if (readString(kFieldInf, key, "\x01", definitions) == "\x01")
                *list = numberList(readString(kFieldInf, key, "", shipped));
    // Amounts are read with the general settings' decimal places.
    tagPGMITEMFINDDATA find{};
    // Stays 0 decimals when the item is missing, is text or cannot be read. The cap of 9 matches
    // the highest count of places ReadRules accepts for a single field.
    uint32_t value = 0;
    if (m_handle.GetPGMItemFindData(&find, kSettingsFile, kDecimalsItem, 1) && find.nForm != PGMITEM_FORM_TEXT &&
        m_handle.GetPGMItem(&find, find.nKeyRecord, &value, 4) == 1)
        m_priceDecimals = static_cast<int>(std::min(value, 9u));
    return 1;
}

// The price and quantity lists are appended to one list of amounts, while the other lists are
// replaced. Init therefore clears the rules first; otherwise a second run would add the amounts
// again.
void CQV700txtFieldValues::ReadRules(const char* path)
{
    for (const char* key : {"PRICEFIELDS", "QTYFIELDS"}) {
        const std::vector<int> list = numberList(readString(kFieldInf, key, "", path));
        m_rules.amounts.insert(m_rules.amounts.end(), list.begin(), list.end());
    }
    m_rules.rates = numberList(readString(kFieldInf, "RATEFIELDS", "", path));
    m_rules.barcodes = numberList(readString(kFieldInf, "BARCODEFIELDS", "", path));
    m_rules.secrets = numberList(readString(kFieldInf, "SECRETFIELDS", "", path));
    m_rules.days = numberList(readString(kFieldInf, "DAYFIELDS", "", path));
    m_rules.stamps = numberList(readString(kFieldInf, "STAMPFIELDS", "", path));
    for (const int field : fieldKeys(kDecimals, path)) {
        // A count outside 0 to 9 is left out instead of being clamped. Describe then falls back to
        // the price decimals for an amount and to 0 for a rate.
        const int places = QV700GetPrivateProfileInt(kDecimals, fieldKey(field).c_str(), -1, path);
        if (places >= 0 && places <= 9)
            m_rules.decimals[field] = places;
    }
    for (const int field : fieldKeys(kNames, path))
        m_rules.names[field] = readString(kNames, fieldKey(field).c_str(), "", path);
    for (const int field : fieldKeys(kLinks, path)) {
        // A link is the pair "file,item" and names the text item whose contents label the linked
        // records: "12,3" means item 3 of file 12. Any other count of numbers, or a file number
        // above 999, gives no link.
        const std::vector<int> link = numberList(readString(kLinks, fieldKey(field).c_str(), "", path));
        if (link.size() == 2 && link[0] <= 999)
            m_rules.links[field] = {link[0], link[1]};
    }
}

const std::vector<std::string>& CQV700txtFieldValues::LinkNames(int fileNo, int itemNo)
{
    const auto known = m_linkNames.find({fileNo, itemNo});
    if (known != m_linkNames.end())
        return known->second;
    // The entry is made before anything is read, so a file that is missing or has no text item is
    // remembered as an empty list and not tried again until Init clears the cache.
    std::vector<std::string>& names = m_linkNames[{fileNo, itemNo}];
    tagPGMITEMFINDDATA find{};
    if (!m_handle.GetPGMItemFindData(&find, fileNo, itemNo, 1) || find.nForm != PGMITEM_FORM_TEXT || !find.nPerRecord)
        return names;
    // Bounds both the table read and the list built from it. Names keep record order without gaps,
    // so index r is record r + 1; Describe depends on this to number its choices.
    const int count = std::min(find.nRecordCount, kMaxLinkRecords);
    CPgmItemTable table;
    if (count <= 0 || !m_handle.GetPGMItemTable(&find, 1, 1, count, &table))
        return names;
    names.reserve(static_cast<size_t>(count));
    for (int r = 0; r < count; ++r) {
        std::string name = trimBlanks(ToUtf8(table.GetText(0, r)));
        // A record without a name is still a record to link to.
        names.push_back(name.empty() ? std::to_string(r + 1) : std::move(name));
    }
    return names;
}

// The first matching kind wins: barcode, text, yes/no, link, named values, then stamp, day, rate,
// amount and plain number. `values` and `names` are filled in step, so one index serves both;
// ChoiceOf, Show and ParseNumber rely on that.
FieldShowInfo CQV700txtFieldValues::Describe(int fileNo, int itemNo)
{
    FieldShowInfo info;
    info.fileNo = fileNo;
    info.itemNo = itemNo;
    info.fieldNo = std::max(m_handle.GetPGMItemFieldNo(fileNo, itemNo), 0);
    if (!m_handle.GetPGMItemFindData(&info.find, fileNo, itemNo, 1)) {
        info.find = tagPGMITEMFINDDATA{};
        // Marks an item that was not found. The find data is reset first, since the failed call
        // may have filled part of it.
        info.find.nItemNo = -1;
        return info;
    }
    std::vector<uint32_t> allowed;
    m_handle.GetPGMItemValueList(fileNo, itemNo, allowed);
    const int field = info.fieldNo;
    info.secret = contains(m_rules.secrets, field);
    info.barcode = contains(m_rules.barcodes, field);
    // Returns before a way of showing is chosen, so `shown` keeps its default for a barcode, even
    // when the item is text. The secret flag is already set by then and still masks it.
    if (info.barcode)
        return info;
    if (info.find.nForm == PGMITEM_FORM_TEXT) {
        info.shown = EFieldShown::Text;
        return info;
    }
    if (info.find.nForm == PGMITEM_FORM_YESNO) {
        info.shown = EFieldShown::YesNo;
        // The first allowed value means yes and the second no, whatever their numbers are. Without
        // two allowed values, 1 is yes and 0 is no.
        info.values = allowed.size() >= 2 ? std::vector<uint32_t>{allowed[0], allowed[1]} : std::vector<uint32_t>{1, 0};
        info.names = {text("CRDS_VALUE_YES"), text("CRDS_VALUE_NO")};
        return info;
    }
    const auto link = m_rules.links.find(field);
    if (link != m_rules.links.end()) {
        info.shown = EFieldShown::Link;
        const std::vector<std::string>& names = LinkNames(link->second.first, link->second.second);
        // Value 0 is the choice for no link and value r stands for record r. A linked file with
        // the names "Food" and a blank one gives the choices 0, 1 "Food" and 2 "2".
        info.values.push_back(0);
        info.names.push_back(text("CRDS_VALUE_NOLINK"));
        for (size_t r = 0; r < names.size(); ++r) {
            info.values.push_back(static_cast<uint32_t>(r + 1));
            info.names.push_back(names[r]);
        }
        return info;
    }
    const auto named = m_rules.names.find(field);
    if (named != m_rules.names.end()) {
        std::vector<std::pair<uint32_t, std::string>> pairs;
        std::string_view list = named->second;
        // Reads a list such as "1:Cash|2:Card". A part without a colon or without a plain number
        // before it is skipped. If no part is usable, the field goes on to the number kinds below.
        while (!list.empty()) {
            const size_t end = std::min(list.find('|'), list.size());
            const std::string_view pair = list.substr(0, end);
            const size_t colon = pair.find(':');
            const std::string number =
                colon == std::string_view::npos ? std::string() : trimBlanks(pair.substr(0, colon));
            // Nine digits at most keep the number within 32 bits. An empty number also covers the
            // missing colon, so the text after the colon is taken only when there is one.
            if (!number.empty() && number.size() <= 9 && allDigits(number))
                pairs.emplace_back(static_cast<uint32_t>(std::stoul(number)),
                                   ToUtf8(trimBlanks(pair.substr(colon + 1))));
            list = end < list.size() ? list.substr(end + 1) : std::string_view();
        }
        if (!pairs.empty()) {
            info.shown = EFieldShown::Named;
            // The item's allowed values, in their order, are the choices;
            // without them every named value is.
            if (allowed.empty())
                for (const auto& [v, name] : pairs)
                    allowed.push_back(v);
            // An allowed value without a name is offered by its number: allowed values 2 and 3
            // with the names "1:Cash|2:Card" give "Card" and "3". Names of values that are not
            // allowed are left out.
            for (const uint32_t v : allowed) {
                const auto at = std::find_if(pairs.begin(), pairs.end(), [v](const auto& p) { return p.first == v; });
                info.values.push_back(v);
                info.names.push_back(at != pairs.end() ? at->second : std::to_string(v));
            }
            return info;
        }
    }
    // Decimal places set for the field itself go before the defaults. Only rates and amounts use
    // them.
    const auto places = m_rules.decimals.find(field);
    if (contains(m_rules.stamps, field)) {
        info.shown = EFieldShown::Moment;
    } else if (contains(m_rules.days, field)) {
        info.shown = EFieldShown::Day;
    } else if (contains(m_rules.rates, field)) {
        info.shown = EFieldShown::Rate;
        info.decimals = places != m_rules.decimals.end() ? places->second : 0;
    } else if (contains(m_rules.amounts, field)) {
        info.shown = EFieldShown::Amount;
        info.decimals = places != m_rules.decimals.end() ? places->second : m_priceDecimals;
    } else {
        info.shown = EFieldShown::Number;
    }
    // A number's allowed values are its choices, by their numbers.
    for (const uint32_t v : allowed) {
        info.values.push_back(v);
        info.names.push_back(std::to_string(v));
    }
    return info;
}

// Describes the fields the layout marks as displayed, in layout order. The result is empty when
// there is no definitions path or the layout gives no fields.
std::vector<FieldShowInfo> CQV700txtFieldValues::DescribeFile(int fileNo)
{
    std::vector<FieldShowInfo> fields;
    char definitions[QV700_PATH_BUF] = {};
    if (!m_handle.GetIniFilePath(definitions))
        return fields;
    const CQV700iniFILExxxx layout(definitions);
    char section[16];
    std::snprintf(section, sizeof section, "FILE%04d", fileNo);
    // The count comes from a text file, so it is held to 0 to 1000 before it sizes the array.
    // GetPGMFileField is given the same capacity.
    const int capacity = std::clamp(layout.GetKeyValueInt(section, "ALL_FIELD_NUM", 0), 0, kMaxFieldIndex);
    std::vector<FIELD_INFO> infos(static_cast<size_t>(capacity));
    const int count = capacity > 0 ? layout.GetPGMFileField(fileNo, infos.data(), capacity, 0) : 0;
    for (int i = 0; i < count; ++i) {
        const FIELD_INFO& layoutInfo = infos[static_cast<size_t>(i)];
        if (!layoutInfo.display)
            continue;
        FieldShowInfo info = Describe(fileNo, layoutInfo.index);
        // The layout's own field number replaces the one Describe looked up, which is 0 when the
        // lookup failed.
        info.fieldNo = layoutInfo.fieldNo;
        info.editable = layoutInfo.edit != 0;
        // The title is measured within its array, so one that fills the array without a
        // terminating zero is not read past its end.
        info.title = ToUtf8(std::string_view(layoutInfo.title, strnlen(layoutInfo.title, sizeof layoutInfo.title)));
        fields.push_back(std::move(info));
    }
    return fields;
}

// Finds the item that holds a record's name, or 0. If a link points into this file, the link's
// item is the answer as long as it is text. Otherwise the field numbers used as names in other
// linked files are collected, and the first text item here with one of those numbers is taken.
int CQV700txtFieldValues::NameItem(int fileNo)
{
    const auto names = [this, fileNo](int itemNo) {
        tagPGMITEMFINDDATA find{};
        return m_handle.GetPGMItemFindData(&find, fileNo, itemNo, 1) && find.nForm == PGMITEM_FORM_TEXT &&
               find.nPerRecord;
    };
    std::vector<int> nameFields;
    for (const auto& [field, link] : m_rules.links) {
        if (link.first == fileNo)
            return names(link.second) ? link.second : 0;
        nameFields.push_back(m_handle.GetPGMItemFieldNo(link.first, link.second));
    }
    for (int itemNo = 1;; ++itemNo) {
        const int field = m_handle.GetPGMItemFieldNo(fileNo, itemNo);
        // A negative field number marks the end of the file's items and is what stops this loop.
        // Field number 0 is skipped below, because it would match linked items that have no field
        // number either.
        if (field < 0)
            return 0;
        if (field > 0 && contains(nameFields, field) && names(itemNo))
            return itemNo;
    }
}

namespace {

// Days from 1 March of year 0 of the proleptic Gregorian calendar, and back.
long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    // January and February count as months of the year before, so a leap day falls at the end of
    // the counted year. 2027-01-05 is day 310 (from 0) of the year that began in March 2026.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A cycle of 400 years has 146097 days. 2000-01-01 gives 730425 and 2027-01-05 gives 740291;
    // callers use the difference, here 9866, so the starting point does not matter.
    return era * 146097 + static_cast<long long>(doe);
}

void civilFromDays(long long z, int* y, int* m, int* d)
{
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365; without that, days late in a cycle would
    // fall into the wrong year. Day 9806 of a cycle gives (9806 - 6) / 365 = 26.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months are counted from March, so 10 and 11 are January and February, and the year is raised
    // by one for them below.
    const unsigned mp = (5 * doy + 2) / 153;
    *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (*m <= 2));
}

}  // namespace

namespace {

// Six BCD bytes as stored (twelve digits, seconds first): "2027-01-05
// 05:44:00"; none as "-"; anything else as it is stored.
std::string momentText(std::string_view stored)
{
    std::string digits(stored);
    // This check also keeps the padding below from wrapping, since at most twelve digits get
    // through.
    if (digits.size() > 12 || digits.find_first_not_of("0123456789") != std::string::npos)
        return digits;
    // Restores zeros lost when the digits came as a number: 5050127 becomes "000005050127", which
    // is 2027-01-05 05:00:00. Empty text becomes all zeros and shows as "-".
    digits.insert(0, 12 - digits.size(), '0');
    if (digits == "000000000000")
        return "-";
    int part[6];
    for (int i = 0; i < 6; ++i)
        part[i] = (digits[static_cast<size_t>(2 * i)] - '0') * 10 + (digits[static_cast<size_t>(2 * i + 1)] - '0');
    const auto [sec, min, hour, day, month, year] = std::tuple{part[0], part[1], part[2], part[3], part[4], part[5]};
    if (sec > 59 || min > 59 || hour > 23 || day < 1 || day > 31 || month < 1 || month > 12)
        return digits;
    char text[24];
    std::snprintf(text, sizeof text, "20%02d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, min, sec);
    return text;
}

}  // namespace

// Days since 2000-01-01 with the two bytes swapped. 2027-01-05 is day 9866 = 38 * 256 + 138, so
// the stamp is 38 + 138 * 256 = 35366. Dates outside the range are clamped to day 0 or 65535
// without notice; ParseNumber finds them by converting back.
uint32_t CQV700txtFieldValues::DayStamp(int year, int month, int day)
{
    const long long days =
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - daysFromCivil(2000, 1, 1);
    const auto d = static_cast<uint32_t>(std::clamp(days, 0LL, 65535LL));
    return d / 256 + (d % 256) * 256;
}

// Stamp 0 means no date, so 2000-01-01 itself, which is day 0, cannot be shown or entered. The
// last day a stamp can hold is 2179-06-06. When the answer is false, the outputs are left as they
// were.
bool CQV700txtFieldValues::DateOfStamp(uint32_t stamp, int* year, int* month, int* day)
{
    if (stamp == 0 || stamp > 65535)
        return false;
    // Swapping the bytes again undoes DayStamp, so the same expression serves both ways.
    const uint32_t days = stamp / 256 + (stamp % 256) * 256;
    civilFromDays(daysFromCivil(2000, 1, 1) + days, year, month, day);
    return true;
}

int CQV700txtFieldValues::ChoiceOf(const FieldShowInfo& field, uint32_t value)
{
    const auto at = std::find(field.values.begin(), field.values.end(), value);
    return at == field.values.end() ? -1 : static_cast<int>(at - field.values.begin());
}

std::string CQV700txtFieldValues::Show(const FieldShowInfo& field, uint32_t value, bool reveal) const
{
    // Checked before the kind is looked at, so a hidden value does not show through in any format.
    // ShowCell repeats the check because it can answer without coming here.
    if (field.secret && !reveal)
        return FIELDVALUE_MASK;
    switch (field.shown) {
        case EFieldShown::Amount:
            return GetCurrencyText(value, field.decimals);
        case EFieldShown::Rate:
            return GetPercentText(value, field.decimals);
        case EFieldShown::Day: {
            int y = 0, m = 0, d = 0;
            if (!DateOfStamp(value, &y, &m, &d))
                return "-";
            char text[16];
            std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
            return text;
        }
        case EFieldShown::YesNo:
        case EFieldShown::Named:
        case EFieldShown::Link: {
            // A stored value that is not among the choices is shown as its number in brackets, for
            // example "(7)", to set it apart from a name.
            const int choice = ChoiceOf(field, value);
            return choice < 0 ? inBrackets(value) : field.names[static_cast<size_t>(choice)];
        }
        default:
            return std::to_string(value);
    }
}

// Takes off the blanks at the end and keeps those at the start, which belong to the text. A field
// of blanks alone gives an empty string.
std::string CQV700txtFieldValues::ShowText(std::string_view bytes) const
{
    const auto last = bytes.find_last_not_of(' ');
    return ToUtf8(last == std::string_view::npos ? std::string_view() : bytes.substr(0, last + 1));
}

std::string CQV700txtFieldValues::ShowCell(const FieldShowInfo& field, int kind, uint32_t value, std::string_view text,
                                           bool reveal) const
{
    if (field.secret && !reveal)
        return FIELDVALUE_MASK;
    // A moment comes either as digits in `text` or, when they fit, as a number in `value`. Both go
    // through momentText, which puts back the leading zeros a number has lost.
    if (field.shown == EFieldShown::Moment) {
        // Stored digits that fit a number come as its value.
        if (!text.empty() || kind == PGMITEM_KIND_INVALID || kind == PGMITEM_FORM_TEXT)
            return momentText(text);
        char digits[16];
        std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(value));
        return momentText(digits);
    }
    if (kind == PGMITEM_KIND_INVALID || kind == PGMITEM_FORM_TEXT || field.shown == EFieldShown::None)
        return ToUtf8(text);
    return Show(field, value, reveal);
}

// Answers 1 with `value` set, or 0 with `errorKey` set and `value` untouched. Names of choices are
// tried before the text is read as a number, so a choice can be typed as it is shown, in upper or
// lower case.
int CQV700txtFieldValues::ParseNumber(const FieldShowInfo& field, std::string_view typed, uint32_t* value,
                                      std::string* errorKey) const
{
    auto refuse = [errorKey](const char* key) {
        *errorKey = key;
        return 0;
    };
    std::string t = trimBlanks(typed);
    // A choice by its name.
    if (!field.names.empty())
        for (size_t i = 0; i < field.names.size(); ++i)
            if (sameLetters(field.names[i], t)) {
                *value = field.values[i];
                return 1;
            }
    if (t.empty())
        return refuse("CRDS_VALUE_ERR_EMPTY");
    if (field.shown == EFieldShown::Day) {
        // "-" is no date; a date as it is shown, year-month-day.
        int y = 0, m = 0, d = 0;
        // Catches a character after the day: "2027-01-05x" converts four items instead of three
        // and is refused.
        char rest = 0;
        if (t == "-") {
            *value = 0;
            return 1;
        }
        if (std::sscanf(t.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &rest) != 3 || m < 1 || m > 12 || d < 1 || d > 31)
            return refuse("CRDS_VALUE_ERR_DATE");
        // Converting the stamp back and comparing refuses what the range checks let through.
        // 2027-02-31 comes back as 2027-03-03, and years outside the stamp's range come back as
        // the clamped day or as no date.
        const uint32_t stamp = DayStamp(y, m, d);
        int yy = 0, mm = 0, dd = 0;
        if (!DateOfStamp(stamp, &yy, &mm, &dd) || yy != y || mm != m || dd != d)
            return refuse("CRDS_VALUE_ERR_DATE");
        *value = stamp;
        return 1;
    }

    uint64_t number = 0;
    if (field.shown == EFieldShown::Amount || field.shown == EFieldShown::Rate) {
        if (field.shown == EFieldShown::Rate && t.back() == '%')
            t = trimBlanks(std::string_view(t).substr(0, t.size() - 1));
        // One decimal mark: a point, or a comma as many keyboards give it.
        size_t mark = t.find_first_of(".,");
        // Two marks are refused, so "1,234.50" is not accepted. With one mark and two decimals,
        // "1,234" is read as 1 and a fraction of 234, and is refused for its third decimal.
        if (mark != std::string::npos && t.find_first_of(".,", mark + 1) != std::string::npos)
            return refuse("CRDS_VALUE_ERR_AMOUNT");
        const std::string whole = mark == std::string::npos ? t : t.substr(0, mark);
        const std::string fraction = mark == std::string::npos ? std::string() : t.substr(mark + 1);
        if ((whole.empty() && fraction.empty()) || !allDigits(whole) || !allDigits(fraction))
            return refuse("CRDS_VALUE_ERR_AMOUNT");
        // Surplus decimals are accepted when they are zeros: with two places "1.500" is stored as
        // 150, while "1.505" is refused instead of rounded.
        if (static_cast<int>(fraction.size()) > field.decimals &&
            fraction.find_first_not_of('0', static_cast<size_t>(field.decimals)) != std::string::npos)
            return refuse("CRDS_VALUE_ERR_DECIMALS");
        const auto significant = whole.find_first_not_of('0');
        const std::string integer = significant == std::string::npos ? std::string() : whole.substr(significant);
        // The decimals take their share of the field's digits whether typed or not. With 6 digits
        // and 2 decimals "9999.99" fits and "10000" does not. The limit of 10 digits in all keeps
        // the sum below far inside 64 bits.
        if (static_cast<int>(integer.size()) + field.decimals > std::max(field.find.nDigits, 1) ||
            integer.size() + static_cast<size_t>(field.decimals) > 10)
            return refuse("CRDS_VALUE_ERR_TOOLARGE");
        for (const char c : integer)
            number = number * 10 + static_cast<uint64_t>(c - '0');
        // Missing decimals are filled with zeros: "12,5" with two places becomes 1250.
        for (int i = 0; i < field.decimals; ++i)
            number = number * 10 + (i < static_cast<int>(fraction.size())
                                        ? static_cast<uint64_t>(fraction[static_cast<size_t>(i)] - '0')
                                        : 0);
        if (number > 0xFFFFFFFFull)
            return refuse("CRDS_VALUE_ERR_TOOLARGE");
    } else {
        if (!allDigits(t))
            return refuse("CRDS_VALUE_ERR_DIGITS");
        const auto nonZero = t.find_first_not_of('0');
        const std::string digits = nonZero == std::string::npos ? std::string("0") : t.substr(nonZero);
        // The length is tested before the conversion, so std::stoull never sees more than ten
        // digits and cannot overflow.
        if (static_cast<int>(digits.size()) > field.find.nDigits || digits.size() > 10 ||
            std::stoull(digits) > 0xFFFFFFFFull)
            return refuse("CRDS_VALUE_ERR_TOOMANYDIGITS");
        number = std::stoull(digits);
    }
    const auto stored = static_cast<uint32_t>(number);
    // A field with choices takes only them.
    if (!field.values.empty() && ChoiceOf(field, stored) < 0)
        return refuse("CRDS_VALUE_ERR_NOTALLOWED");
    *value = stored;
    return 1;
}

int CQV700txtFieldValues::ParseText(const FieldShowInfo& field, std::string_view typed, std::string* bytes,
                                    std::string* errorKey) const
{
    // Runs over the UTF-8 bytes as typed. The cast to unsigned keeps bytes above 0x7F, which may
    // be negative as char, from being taken for control characters.
    for (const char c : typed) {
        const char* key = nullptr;
        if (c == '"')
            key = "CRDS_VALUE_ERR_QUOTE";
        else if (c == ',')
            key = "CRDS_VALUE_ERR_COMMA";
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            key = "CRDS_VALUE_ERR_CONTROL";
        if (key) {
            *errorKey = key;
            return 0;
        }
    }
    // The length is checked after the conversion and after the blanks at the end are gone, so it
    // counts bytes in the register's code page, not UTF-8 bytes. Text of blanks alone becomes
    // empty: find_last_not_of gives npos, and npos + 1 is 0.
    std::string out;
    if (!EcrTextFromUtf8(typed, m_codePage.c_str(), &out)) {
        *errorKey = "CRDS_VALUE_ERR_CODEPAGE";
        return 0;
    }
    // Blanks at the end are the field's padding.
    out.erase(out.find_last_not_of(' ') + 1);
    if (static_cast<int>(out.size()) > field.find.nDigits) {
        *errorKey = "CRDS_VALUE_ERR_TOOLONG";
        return 0;
    }
    *bytes = std::move(out);
    return 1;
}

// Gives the number to name with a refusal. For a field of 6 digits with 2 decimals that is 2 for
// too many decimals, 4 for an amount that is too large, and 6 for other keys.
int CQV700txtFieldValues::RefusalLimit(const FieldShowInfo& field, const std::string& errorKey)
{
    if (errorKey == "CRDS_VALUE_ERR_DECIMALS")
        return field.decimals;
    if (errorKey == "CRDS_VALUE_ERR_TOOLARGE")
        return std::max(field.find.nDigits - field.decimals, 0);
    return field.find.nDigits;
}
