// The shipped model packages: every program file a model's definitions list
// is in its DEFAULT folder and reads back exactly as its record layout says,
// the lists of the definitions name only files the model has, and the
// generator that writes the packages still gives the files in the tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "QV700ini/FileSections.h"
#include "QV700ini/ModelSections.h"
#include "QV700txt/PgmFileRW.h"
#include "rdl/BasePath.h"
#include "rdl/MdlInfo.h"
#include "rdl/SplitData.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::DataRootTest;

namespace {

// The oes flag picks the path lookup and the family of definition classes in every helper of the
// fixture.
struct ShippedModel {
    const char* indent;
    int oes;
};

const ShippedModel kModels[] = {{"QV710", 0}, {"QV710AR", 0}, {"OES70", 1}};

// FnnI=<form>,<record>,<digits>[,<allowed values separated by />]
struct ItemKey {
    bool present = false;
    int form = -1;
    int record = 0;
    int digits = 0;
    std::vector<long long> allowed;
};

// The format must take exactly one int. Results longer than 63 characters are cut.
std::string format(const char* fmt, int value)
{
    char text[64];
    std::snprintf(text, sizeof text, fmt, value);
    return text;
}

// The loop variable is unsigned because the ctype functions are undefined for negative values
// other than EOF, which bytes from 0x80 up would be in a signed char. An empty string passes.
bool allOf(const std::string& s, int (*test)(int))
{
    for (unsigned char c : s)
        if (!test(c))
            return false;
    return true;
}

// Lower-case hex digits are refused, so a data file has one spelling for each byte.
int isUpperHex(int c)
{
    return std::isdigit(c) || (c >= 'A' && c <= 'F');
}

class ShippedModelTest : public DataRootTest, public ::testing::WithParamInterface<ShippedModel> {
protected:
    int oes() const { return GetParam().oes; }
    std::string indent() const { return GetParam().indent; }

    fs::path packageFolder() const
    {
        char path[QV700_PATH_BUF] = {};
        const int ok = oes() ? CBasePath::GetOesPath(path) : CBasePath::GetRegisterPath(path);
        // A fatal ASSERT can't be used here, since it returns without a value and this function
        // returns a path.
        EXPECT_EQ(ok, 1);
        return fs::path(path) / indent();
    }
    std::string iniPath() const { return (packageFolder() / (indent() + ".INI")).string(); }

    // The default is an empty string, so a missing key and a key with no value look the same to
    // callers. The text must fit in 1024 bytes with its terminator.
    std::string value(const char* section, const std::string& key) const
    {
        char text[1024] = {};
        CQV700iniReg(iniPath().c_str(), oes()).GetKeyValueString(section, key.c_str(), "", text, sizeof text);
        return text;
    }
    std::vector<int> list(const char* section, const char* key) const
    {
        return CSplitData(value(section, key).c_str(), ",").Values();
    }

    // Each call builds a new reader that the caller owns. Callers work through the base class and
    // needn't know which family they have.
    std::unique_ptr<CQV700iniRegOesFILEINF> fileInf() const
    {
        if (oes())
            return std::make_unique<CQV700iniOesFILEINF>(iniPath().c_str());
        return std::make_unique<CQV700iniFILEINF>(iniPath().c_str());
    }
    // The order of the definitions is kept, because the list tests compare this vector with other
    // lists element by element.
    std::vector<int> programFiles() const
    {
        std::unique_ptr<CQV700iniRegOesPGMFILES> files;
        if (oes())
            files = std::make_unique<CQV700iniOesPGMFILES>(iniPath().c_str());
        else
            files = std::make_unique<CQV700iniPGMFILES>(iniPath().c_str());
        std::vector<int> out;
        for (int i = 0; i < files->GetValueCount(); ++i) {
            int fileNo = 0;
            files->GetValueFromIndex(i, &fileNo);
            out.push_back(fileNo);
        }
        return out;
    }

    // Item 3 of file 12 is key F03I in section FILE0012. A text such as "1,1,4,50/0/90" gives form
    // 1, record 1, four digits and the allowed values 50, 0 and 90. With fewer than three parts
    // the item counts as absent, and the default values stay.
    ItemKey itemKey(int fileNo, int item) const
    {
        ItemKey key;
        const std::string text = value(format("FILE%04d", fileNo).c_str(), format("F%02dI", item));
        if (text.empty())
            return key;
        CSplitStringData parts(text.c_str(), ",");
        if (parts.GetCount() < 3)
            return key;
        key.present = true;
        key.form = std::atoi(parts.GetString(0).c_str());
        key.record = std::atoi(parts.GetString(1).c_str());
        key.digits = std::atoi(parts.GetString(2).c_str());
        if (parts.GetCount() > 3) {
            CSplitStringData values(parts.GetString(3).c_str(), "/");
            for (int i = 0; i < values.GetCount(); ++i)
                key.allowed.push_back(std::atoll(values.GetString(i).c_str()));
        }
        return key;
    }

    // The first thing wrong with one value of `item` (empty when it is right).
    std::string checkValue(const std::string& text, const Field_Information& field, const ItemKey& key, bool dataFile,
                           bool barCode) const
    {
        // The order of the branches matters: text, raw data and bar codes each return before the
        // decimal rules, which they would break. Only text and plain numbers are held to the
        // item's digits.
        if (field.isChar) {
            if (text.find_first_of("\",\r\n") != std::string::npos)
                return "a text holds a separator";
            // Trailing spaces are padding and don't count. "AB" followed by spaces has its last
            // character at index 1, so it passes with two digits allowed and fails with one. A
            // text of spaces alone gives npos and must be let through before the cast to int.
            if (key.present && text.find_last_not_of(' ') != std::string::npos &&
                static_cast<int>(text.find_last_not_of(' ')) >= key.digits)
                return "a text is longer than its item allows";
            return {};
        }
        if (dataFile)
            return allOf(text, isUpperHex) ? std::string() : "raw bytes that are not hex pairs";
        if (barCode) {
            // This is the position of the first character that isn't a digit, and from there on
            // only E may follow. "123EE" and "EEEE" pass, "12E3" fails, and a text of digits alone
            // gives npos and passes.
            const size_t digits = text.find_first_not_of("0123456789");
            if (digits != std::string::npos && text.find_first_not_of('E', digits) != std::string::npos)
                return "a bar code that is not digits padded with E";
            return {};
        }
        if (!allOf(text, ::isdigit))
            return "a number that is not decimal digits";
        if (!key.present)
            return {};
        // With width 8 and six digits allowed, the first two columns must be zero: "00123456"
        // passes and "01234567" fails. The first condition keeps the unsigned subtraction from
        // wrapping when more digits are allowed than there are columns. A text of zeros gives
        // npos, which is never below the limit.
        const size_t width = text.size();
        if (key.digits < static_cast<int>(width) &&
            text.find_first_not_of('0') < width - static_cast<size_t>(key.digits))
            return "a number with more digits than its item allows";
        const long long number = std::atoll(text.c_str());
        if (key.form == 2 && number != 0 && number != 1)
            return "a yes/no value other than 0 or 1";
        // Values are compared as numbers, so leading zeros don't matter: "0050" matches 50.
        if (!key.allowed.empty() && std::find(key.allowed.begin(), key.allowed.end(), number) == key.allowed.end())
            return "a value outside the item's list";
        return {};
    }

    void checkFile(int fileNo) const;
};

// A fatal assertion leaves this function only, so the caller goes on with the next file. The
// checks build on each other: the layout gives the record length, and only when that length
// matches are fixed offsets used within the records.
void ShippedModelTest::checkFile(int fileNo) const
{
    SCOPED_TRACE("file " + std::to_string(fileNo));
    const fs::path path = packageFolder() / "DEFAULT" / format("FILE%03dP.TXT", fileNo);
    ASSERT_TRUE(fs::is_regular_file(path)) << path;

    Record_Information layout;
    ASSERT_EQ(fileInf()->GetFileDef(fileNo, &layout), 1);
    const bool dataFile = fileInf()->IsDataFile(fileNo) != 0;
    std::unique_ptr<CQV700iniRegOesFIELDINF> fieldInf;
    if (oes())
        fieldInf = std::make_unique<CQV700iniOesFIELDINF>(iniPath().c_str());
    else
        fieldInf = std::make_unique<CQV700iniFIELDINF>(iniPath().c_str());

    CQV700txtPgmFileRW file(path.string().c_str());
    ASSERT_EQ(file.ReadPgmFile(), 1);
    ASSERT_EQ(file.GetHeaderLineCount(), 3);
    ASSERT_GT(file.GetRecordCount(), 0);
    const int count = file.GetRecordCount();
    const int width = static_cast<int>(file.GetRecordNoWidth());

    // Lines 1 to 3: identification, the model's header, the file with its
    // record count and record-number width.
    const std::string head(file.GetBuffer(), file.GetDataOffset());
    const std::string expectedHead = format("\"C\",\"n:P0%03d:\"\r\n", fileNo) + "\"H\",\"" + indent() + "\"\r\n" +
                                     format("\"F\",\"FILE%03dP.TXT\",", fileNo) + "\"" + std::to_string(count) +
                                     "\",\"" + std::to_string(width) + "\"\r\n";
    EXPECT_EQ(head, expectedHead);

    // Record length and field count from the layout.
    uint32_t length = static_cast<uint32_t>(width) + 2;
    std::vector<int> textWidth;
    for (const Field_Information& f : layout.fields) {
        // Text takes one column a byte, while numbers and raw data take two digits a byte.
        textWidth.push_back(f.isChar ? f.byteLength : 2 * f.byteLength);
        length += 3 + static_cast<uint32_t>(textWidth.back());
    }
    ASSERT_EQ(file.GetRecordLength(), length);
    // The file reader counts the record number as a field, the layout doesn't.
    EXPECT_EQ(file.GetFieldCount(), static_cast<uint32_t>(layout.fieldCount + 1));
    // Nothing but whole records after the header lines.
    EXPECT_EQ(file.GetFileSize(), static_cast<uint32_t>(file.GetDataOffset()) + length * static_cast<uint32_t>(count));

    std::vector<ItemKey> keys;
    for (int nn = 1; nn <= layout.fieldCount; ++nn) {
        // Absent items are stored as well, so keys[i] stays in step with layout.fields[i]. Items
        // are numbered from 1, the vectors from 0.
        keys.push_back(itemKey(fileNo, nn));
        const ItemKey& key = keys.back();
        const Field_Information& f = layout.fields[nn - 1];
        if (!key.present)
            continue;
        SCOPED_TRACE("item " + std::to_string(nn));
        EXPECT_GE(key.form, 0);
        EXPECT_LE(key.form, 2);
        // An item tied to a record past the end would never be checked by the record loop below.
        EXPECT_LE(key.record, count);
        EXPECT_GT(key.digits, 0);
        EXPECT_LE(key.digits, f.isChar ? f.byteLength : 2 * f.byteLength);
        // Form 0 and a text field must go together, in both directions. Otherwise the form would
        // disagree with the branch that checkValue takes.
        EXPECT_EQ(key.form == 0, f.isChar == 1);
        if (key.form == 2) {
            EXPECT_EQ(key.digits, 1);
        }
    }

    for (int r = 1; r <= count; ++r) {
        const std::string record(file.GetRecord(r), length);
        char number[16];
        // The number is padded to the width the file itself uses: record 7 is "0007" at width 4.
        std::snprintf(number, sizeof number, "%0*d", width, r);
        std::string problem;
        if (record.compare(0, width, number) != 0)
            problem = "record numbers do not run 1, 2, 3 ...";
        // This is the offset of the comma before the current field. At offset 4 with a two-column
        // value, the comma and quote are at 4 and 5, the value at 6 and 7, the closing quote at 8,
        // and the next field starts at 9.
        size_t at = static_cast<size_t>(width);
        for (size_t i = 0; problem.empty() && i < layout.fields.size(); ++i) {
            const size_t w = static_cast<size_t>(textWidth[i]);
            if (record.compare(at, 2, ",\"") != 0 || record[at + 2 + w] != '"') {
                problem = "item " + std::to_string(i + 1) + " is not in its place";
                break;
            }
            // An item of one record is checked at its record only.
            if (keys[i].record == 0 || keys[i].record == r) {
                problem = checkValue(record.substr(at + 2, w), layout.fields[i], keys[i], dataFile,
                                     fieldInf->IsBarCodeField(layout.fields[i].fieldNo) != 0);
                if (!problem.empty())
                    problem = "item " + std::to_string(i + 1) + ": " + problem;
            }
            at += w + 3;
        }
        // After the last field the offset must be at the line end. The problem test comes first
        // because a stopped walk leaves the offset in the middle of the record.
        if (problem.empty() && record.compare(at, 2, "\r\n") != 0)
            problem = "the record does not end where its layout ends";
        if (!problem.empty()) {
            ADD_FAILURE() << "record " << r << ": " << problem << "\n" << record;
            return;  // one record tells enough
        }
    }
}

// The comparison runs both ways: each listed file must exist and fit its layout, and each file in
// the folder must be listed.
TEST_P(ShippedModelTest, EveryListedFileIsInDefaultAndMatchesItsLayout)
{
    const std::vector<int> files = programFiles();
    ASSERT_FALSE(files.empty());
    for (int fileNo : files)
        checkFile(fileNo);
    // Nothing in DEFAULT that the model does not list.
    for (const auto& entry : fs::directory_iterator(packageFolder() / "DEFAULT")) {
        const std::string name = entry.path().filename().string();
        const int fileNo = std::atoi(name.substr(4).c_str());
        // Writing the number back through the format refuses names that merely contain a listed
        // number, such as one with a different ending. The vector keeps the order, so the search
        // is linear.
        EXPECT_TRUE(name.size() == 12 && std::find(files.begin(), files.end(), fileNo) != files.end() &&
                    name == format("FILE%03dP.TXT", fileNo))
            << name;
    }
}

TEST_P(ShippedModelTest, ListsNameOnlyFilesAndFieldsTheModelHas)
{
    const std::vector<int> files = programFiles();
    // The set serves the membership tests, while the vector is kept for the comparisons where
    // order counts.
    const std::set<int> known(files.begin(), files.end());
    const struct {
        const char* section;
        const char* key;
    } fileLists[] = {{"CRP_FILES", "FILES"},
                     {"CRP_FILES", "INDIVIDUAL"},
                     {"PGMFILES_EZ", "FILES"},
                     {"QV700DT_POPUPMENU", "MENUOFFFILES"},
                     {"QV700DT_SRFILE", "SENDFILES"},
                     {"QV700DT_SRFILE", "RECVFILES"},
                     {"FILE_INF", "DATAFILES"},
                     {"FILE_INF", "PGMICONS"},
                     {"FILE_INF", "LOGO"},
                     {"FILE_CONVERT", "FILES"},
                     {"FILE_CONVERT", "ITEMCONVFILES"},
                     {"FILE_EXPORT", "FILES"},
                     {"FILE_IMPORT", "FILES"}};
    // A list that is missing or empty passes here, since there is nothing in it to look up.
    for (const auto& l : fileLists)
        for (int fileNo : list(l.section, l.key))
            EXPECT_TRUE(known.count(fileNo)) << l.section << "/" << l.key << " names file " << fileNo;
    // The archive carries the whole programming, and every file has an icon.
    EXPECT_EQ(list("CRP_FILES", "FILES"), files);
    EXPECT_EQ(list("FILE_INF", "PGMICONS"), files);

    // Every field number a layout uses has a title; the field lists and the
    // base fields name only such fields.
    std::unique_ptr<CQV700iniRegOesFIELDTITLES> titles;
    if (oes())
        titles = std::make_unique<CQV700iniOesFIELDTITLES>(iniPath().c_str());
    else
        titles = std::make_unique<CQV700iniFIELDTITLES>(iniPath().c_str());
    // Field numbers are gathered over all files first, because a field list may name a field that
    // only a later file uses.
    std::set<int> used;
    for (int fileNo : files) {
        Record_Information layout;
        ASSERT_EQ(fileInf()->GetFileDef(fileNo, &layout), 1) << fileNo;
        EXPECT_EQ(value(format("FILE%04d", fileNo).c_str(), "PGM_FIELD_NUM"), std::to_string(layout.fieldCount));
        for (const Field_Information& f : layout.fields)
            used.insert(f.fieldNo);
    }
    for (int fieldNo : used)
        EXPECT_EQ(titles->SearchValue(fieldNo), 1) << "field " << fieldNo;
    for (const char* key : {"QTYFIELDS", "CHARFIELDS", "PRICEFIELDS", "PLUCODEFIELDS", "BITFIELDS", "BARCODEFIELDS"})
        for (int fieldNo : list("FIELD_INF", key))
            EXPECT_TRUE(used.count(fieldNo)) << key << " names field " << fieldNo;
    const std::vector<int> base = list("FILE_IMPORT", "BASEFIELDS");
    // Unlike the field lists above, the base fields may not be empty.
    EXPECT_FALSE(base.empty());
    for (int fieldNo : base)
        EXPECT_TRUE(used.count(fieldNo)) << "BASEFIELDS names field " << fieldNo;

    // The doubled backslash is C++ escaping, and the value in the definitions has a single one.
    EXPECT_EQ(value("SDCARD", "FOLDER_AUTOPGM"), "QV700\\AUTOPGM");
    EXPECT_EQ(value("SDCARD", "AUTOPGM_0092P"), indent() + "_0092P.crp");
    EXPECT_FALSE(value("CF", "FOLDER_AUTOPGM").empty());
}

TEST_P(ShippedModelTest, LogosHaveTheirSizeAndHardwareDescription)
{
    // A model without logos passes the loop with nothing to do. Only the register models must have
    // particular sizes, which the end of the test asks for.
    const std::vector<int> logos = list("FILE_INF", "LOGO");
    std::set<std::pair<int, int>> sizes;
    for (int fileNo : logos) {
        SCOPED_TRACE("logo " + std::to_string(fileNo));
        CSplitStringData parts(value("G_LOGO", format("FILE%04d", fileNo)).c_str(), ",");
        // The fourth part is the number of titles, and the titles follow it. Five parts are the
        // least that hold one title, and a count of 2 needs six.
        ASSERT_GE(parts.GetCount(), 5);
        const int width = std::atoi(parts.GetString(0).c_str());
        const int height = std::atoi(parts.GetString(1).c_str());
        const int titles = std::atoi(parts.GetString(3).c_str());
        EXPECT_GE(titles, 1);
        EXPECT_GE(parts.GetCount(), 4 + titles);
        sizes.insert({width, height});

        // One record per dot row, one bit per dot.
        Record_Information layout;
        ASSERT_EQ(fileInf()->GetFileDef(fileNo, &layout), 1);
        EXPECT_EQ(fileInf()->IsDataFile(fileNo), 1);
        // A 360-dot logo has 45 bytes a record, so the width must agree with the record layout as
        // well as the height with the record count.
        EXPECT_EQ(layout.totalLength, width / 8);
        CQV700txtPgmFileRW file((packageFolder() / "DEFAULT" / format("FILE%03dP.TXT", fileNo)).string().c_str());
        ASSERT_EQ(file.ReadPgmFile(), 1);
        EXPECT_EQ(file.GetRecordCount(), height);

        // The file number isn't padded here: logo 71 of QV710 has its description in QV710_71.HAD.
        EXPECT_TRUE(fs::is_regular_file(packageFolder() / (indent() + format("_%d.HAD", fileNo))));
    }
    if (!oes()) {
        EXPECT_TRUE(sizes.count({360, 120}));
        EXPECT_TRUE(sizes.count({384, 128}));
    }
}

// Items that the editors and the archive name by (file, item).
struct NamedItem {
    int fileNo;
    int item;
    int form;    // -1: any
    int record;  // -1: any
    int bytes;   // 0: any
};

const NamedItem kRegisterItems[] = {
    // departments: name, price, tax status, digit limit, single item sale,
    // minus price, group link, date stamp, maximum amount
    {1, 1, 0, 0, 0},
    {1, 2, 1, 0, 0},
    {1, 3, 1, 0, 0},
    {1, 4, 1, 0, 0},
    {1, 5, 2, 0, 0},
    {1, 6, 2, 0, 0},
    {1, 7, 1, 0, 0},
    {1, 11, 1, 0, 4},
    {1, 14, 1, 0, 4},
    {1, 18, 1, 0, 0},
    // PLUs: name, price, tax status, open PLU, digit limit, single item sale,
    // minus price, zero unit price, section link, group link, date stamps
    {2, 1, 0, 0, 0},
    {2, 2, 1, 0, 0},
    {2, 3, 1, 0, 0},
    {2, 4, 2, 0, 0},
    {2, 5, 1, 0, 0},
    {2, 6, 2, 0, 0},
    {2, 7, 2, 0, 0},
    {2, 8, 2, 0, 0},
    {2, 9, 1, 0, 0},
    {2, 10, 1, 0, 0},
    {2, 11, 1, 0, 4},
    {2, 14, 1, 0, 4},
    {3, 5, 2, 1, 0},   // section link required
    {11, 5, 1, 1, 4},  // carried over by a model conversion
    {14, 1, 1, 0, 0},  // 'E' values become zeros after an unpack
    {15, 1, 0, 0, 0},
    {17, 1, 0, 0, 0},  // link names
    {36, 1, 1, 1, 6},  // menu update stamp
    {39, 1, 1, 1, 0},
    {39, 2, 1, 1, 0},  // decimal places, tax system
};

TEST_P(ShippedModelTest, ItemsTheEditorsRelyOnAreDefined)
{
    // Models of the OES kind are asked for the menu update stamp alone. For the register models
    // the list is replaced, not extended, and their table has the same entry.
    std::vector<NamedItem> items = {{36, 1, 1, 1, 6}};
    if (!oes()) {
        items.assign(std::begin(kRegisterItems), std::end(kRegisterItems));
        // Tax table: type, rate and fraction of rows 1-4, the table parameters
        // and texts, all at record 1.
        for (int row = 0; row < 4; ++row) {
            for (int k = 1; k <= 3; ++k)
                items.push_back({12, 5 * row + k, 1, 1, 4});
            for (int k = 33; k <= 36; ++k)
                items.push_back({12, 5 * row + k, 1, 1, 4});
            items.push_back({12, 5 * row + 37, 0, 1, 0});
        }
    }
    for (const NamedItem& n : items) {
        SCOPED_TRACE("item (" + std::to_string(n.fileNo) + ", " + std::to_string(n.item) + ")");
        Record_Information layout;
        ASSERT_EQ(fileInf()->GetFileDef(n.fileNo, &layout), 1);
        // This is fatal because the item number is used below as an index into the layout's
        // fields.
        ASSERT_LE(n.item, layout.fieldCount);
        const ItemKey key = itemKey(n.fileNo, n.item);
        ASSERT_TRUE(key.present);
        if (n.form >= 0) {
            EXPECT_EQ(key.form, n.form);
        }
        if (n.record >= 0) {
            EXPECT_EQ(key.record, n.record);
        }
        if (n.bytes) {
            EXPECT_EQ(layout.fields[n.item - 1].byteLength, n.bytes);
        }
    }
    if (!oes()) {
        // Comparing vectors also fixes the order of the allowed values, although checkValue would
        // accept them in any order.
        EXPECT_EQ(itemKey(12, 1).allowed, (std::vector<long long>{3, 2}));       // inclusive, exclusive
        EXPECT_EQ(itemKey(12, 3).allowed, (std::vector<long long>{50, 0, 90}));  // round off, omit, up
        EXPECT_EQ(itemKey(1, 3).allowed, (std::vector<long long>{0, 1, 2, 3, 6}));

        CQV700txtPgmFileRW departments((packageFolder() / "DEFAULT" / "FILE001P.TXT").string().c_str());
        ASSERT_EQ(departments.ReadPgmFile(), 1);
        EXPECT_GE(departments.GetRecordCount(), 99);
        CQV700txtPgmFileRW plus((packageFolder() / "DEFAULT" / "FILE002P.TXT").string().c_str());
        ASSERT_EQ(plus.ReadPgmFile(), 1);
        EXPECT_GE(plus.GetRecordCount(), 1000);
        EXPECT_EQ(plus.GetRecordNoWidth(), 5u);
        // Names in the model's own code page: Arabic letters for the Arabic model.
        const unsigned char first = static_cast<unsigned char>(departments.GetRecord(1)[6]);
        if (std::strcmp(CMdlInfo::GetCodePage(GetParam().indent), "windows-1256") == 0) {
            // In windows-1256 the Arabic letters start at 0xC1. The other models must start with
            // an ASCII character.
            EXPECT_GE(first, 0xC1);
        } else {
            EXPECT_LT(first, 0x80);
        }
    }
}

// The model name becomes the test's suffix, so it may hold only letters, digits and underscores,
// and no two models may share one.
INSTANTIATE_TEST_SUITE_P(Catalog, ShippedModelTest, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param.indent); });

class ShippedPackagesTest : public DataRootTest {};

TEST_F(ShippedPackagesTest, EveryCatalogModelHasAPackageHere)
{
    // Both sets hold the name as std::string, so models are compared by text and not by pointer.
    // Equality catches a catalog model that isn't tested as well as a tested one that the catalog
    // lacks.
    std::set<std::pair<std::string, int>> catalog;
    for (int kind : {CMdlInfo::KindRegister, CMdlInfo::KindOes}) {
        for (int i = 0; i < CMdlInfo::InitMcnInfo(kind); ++i) {
            Machine_Information info{};
            ASSERT_EQ(CMdlInfo::GetMcnInfo(kind, i, &info), 1);
            catalog.insert({info.IndentName, kind == CMdlInfo::KindOes ? 1 : 0});
        }
    }
    std::set<std::pair<std::string, int>> tested;
    for (const ShippedModel& m : kModels)
        tested.insert({m.indent, m.oes});
    EXPECT_EQ(catalog, tested);
}

TEST_F(ShippedPackagesTest, GeneratorGivesTheShippedFiles)
{
    const fs::path source = qv700test::sourceDir();
    // The quotes keep a source path with spaces in one piece. The test needs python3 on the search
    // path, and an exit status other than 0 fails it.
    const std::string command =
        "python3 \"" + (source / "tools" / "genmodels.py").string() + "\" --check --root \"" + source.string() + "\"";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace
