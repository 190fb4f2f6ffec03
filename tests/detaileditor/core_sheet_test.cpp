// The detail editor's sheet, headless, on the shipped register programming.

#include <gtest/gtest.h>

#include <cstdlib>

#include "DetailSheet.h"
#include "DetailTarget.h"
#include "support/OneStoreFixture.h"

using namespace qv700test;

namespace {

// Holds one sheet at a time. An item number from the file definitions is not the sheet's field
// index: the clerks' item 1 is field 0, shown in column 1, after the record number.
class SheetTest : public OneStoreTest {
protected:
    // Opens the file in a fresh sheet and returns it. The next call destroys that sheet, so a
    // reference from an earlier Load must not be used after it; Field and Set work on the latest
    // one.
    CDetailSheet& Load(int fileNo)
    {
        Bind();
        m_sheet = std::make_unique<CDetailSheet>(m_handle, "windows-1252");
        std::string key;
        // An EXPECT, since gtest's ASSERT macros return without a value and this method has to
        // return a sheet. After a refused load the test runs on, with the refusal key in its
        // output.
        EXPECT_EQ(m_sheet->Load(fileNo, &key), 1) << key;
        return *m_sheet;
    }
    // The field index of item `item` on screen.
    int Field(int item) const
    {
        for (size_t i = 0; i < m_sheet->Fields().size(); ++i)
            if (m_sheet->Fields()[i].item == item)
                return static_cast<int>(i);
        return -1;
    }
    // Folds the outcome into one string, "ok" or the refusal key, so that a single comparison
    // checks both. Records count from 1, while rows on screen count from 0.
    std::string Set(int item, int record, const std::string& text)
    {
        std::string key;
        return m_sheet->SetText(Field(item), record, text, &key) ? "ok" : key;
    }

    std::unique_ptr<CDetailSheet> m_sheet;
};

}  // namespace

TEST_F(SheetTest, ClerksShowEveryFieldWithItsTitleAndValue)
{
    CDetailSheet& sheet = Load(20);
    EXPECT_FALSE(sheet.Transposed());
    EXPECT_EQ(sheet.RowCount(), 20);
    ASSERT_EQ(sheet.ColumnCount(), 6);
    EXPECT_EQ(sheet.ColumnTitle(0), "No.");
    EXPECT_EQ(sheet.ColumnTitle(1), "Name");
    EXPECT_EQ(sheet.CellText(0, 0), "1");
    EXPECT_EQ(sheet.CellText(0, 1), "Manager");
    EXPECT_EQ(sheet.CellText(0, 2), "****");  // the secret code, masked
    EXPECT_TRUE(sheet.HasSecrets());
    EXPECT_EQ(sheet.CellText(0, 3), "1");
    EXPECT_EQ(sheet.CellText(0, 4), "NO");
    EXPECT_EQ(sheet.CellText(0, 5), "YES");
    // Field indexes from here, not columns: field 2 is the column that read "1" above, field 3 the
    // one that read "NO".
    EXPECT_EQ(sheet.Fields()[2].edit, DETAILEDIT_CHOICE);
    EXPECT_EQ(sheet.ChoiceTexts(2), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(sheet.ChoiceTexts(3), (std::vector<std::string>{"YES", "NO"}));
    EXPECT_FALSE(sheet.CellEditable(0, 0));
    EXPECT_TRUE(sheet.CellEditable(0, 1));
}

// The cases go to record 3 of a sheet loaded once, in table order. An accepted value stays until
// the next accepted one for the same item, and the checks after the loop read the last of them, so
// a case added to the table can change what they must expect.
TEST_F(SheetTest, EveryKindRefusesWhatItsFieldCannotHold)
{
    Load(20);
    // The name holds 12 characters: "Thirteen char" has 13 and is refused, "Twelve chars" with
    // three trailing blanks has 15 but counts as 12. Texts come in as UTF-8, and the code page
    // given to the sheet decides which characters can be stored.
    const struct {
        int item;
        const char* text;
        const char* expected;
    } cases[] = {
        {1, "Anna", "ok"},
        {1, "Ren\xc3\xa9", "ok"},  // é is in the code page
        {1, "Anna, Ben", "CRDS_VALUE_ERR_COMMA"},
        {1, "Anna \"B\"", "CRDS_VALUE_ERR_QUOTE"},
        {1, "Anna\nBen", "CRDS_VALUE_ERR_CONTROL"},
        {1, "Anna\tBen", "CRDS_VALUE_ERR_CONTROL"},
        {1, "\xce\xa9mega", "CRDS_VALUE_ERR_CODEPAGE"},  // Ω is not
        {1, "Thirteen char", "CRDS_VALUE_ERR_TOOLONG"},
        {1, "Twelve chars   ", "ok"},  // trailing blanks are padding
        {2, "1234", "ok"},
        {2, " 0042 ", "ok"},
        {2, "12345", "CRDS_VALUE_ERR_TOOMANYDIGITS"},
        {2, "12a", "CRDS_VALUE_ERR_DIGITS"},
        {2, "-1", "CRDS_VALUE_ERR_DIGITS"},
        {2, "", "CRDS_VALUE_ERR_EMPTY"},
        {3, "2", "ok"},
        {3, "3", "CRDS_VALUE_ERR_NOTALLOWED"},
        {4, "yes", "ok"},
        {4, "7", "CRDS_VALUE_ERR_NOTALLOWED"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Set(c.item, 3, c.text), c.expected) << c.item << " '" << c.text << "'";
    EXPECT_EQ(m_sheet->ValueText(Field(1), 3), "Twelve chars");
    // " 0042 " was the last code accepted, and it lost its blanks and leading zeros. The four
    // refused codes after it have left it alone.
    EXPECT_EQ(m_sheet->ValueText(Field(2), 3), "42");
    EXPECT_EQ(m_sheet->ValueText(Field(4), 3), "YES");
    std::string key;
    // The file has 20 records, so 21 is one past the end; the key speaks of read-only, not of the
    // value.
    EXPECT_EQ(m_sheet->SetText(Field(1), 21, "X", &key), 0);
    EXPECT_EQ(key, "CRDS_DE_ERR_READONLY");
}

TEST_F(SheetTest, SaveWritesOnlyTheChangedFieldsInOneReplacement)
{
    const std::string before = readFile(Mainte(20));
    Load(20);
    EXPECT_EQ(Set(1, 3, "Anna"), "ok");
    EXPECT_EQ(Set(2, 3, "4711"), "ok");
    EXPECT_EQ(Set(4, 5, "YES"), "ok");
    EXPECT_EQ(Set(4, 6, "YES"), "ok");
    EXPECT_EQ(Set(4, 6, "NO"), "ok");  // back to what the file holds: no change
    // Five accepted values, three changes: record 3's name and code and record 5's item 4. Record
    // 6 went to YES and back to the stored NO, which takes it off the list again.
    EXPECT_EQ(m_sheet->ChangeCount(), 3);
    EXPECT_TRUE(m_sheet->CellModified(2, 1));

    // Another program changes a record meanwhile: the save keeps its change.
    tagPGMITEMFINDDATA name{};
    // Writes record 9 through the handle, after the sheet has read the file. A save that wrote the
    // sheet's whole loaded copy would put "Clerk 09" back.
    ASSERT_EQ(m_handle.GetPGMItemFindData(&name, 20, 1, 1), 1);
    ASSERT_EQ(m_handle.SetPGMItem(&name, 9, "Night", 5), 1);

    std::string key;
    ASSERT_EQ(m_sheet->Save(&key), 1) << key;
    EXPECT_FALSE(m_sheet->Modified());
    EXPECT_EQ(m_sheet->ValueText(Field(1), 9), "Night");
    std::string expected = before;
    // Replaces the first match. If the text is missing, the ASSERT leaves just the lambda; the
    // comparison at the end of the test still runs.
    auto replace = [&](const std::string& from, const std::string& to) {
        const auto at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    replace("0003,\"Clerk 03    \",\"0000\"", "0003,\"Anna        \",\"4711\"");
    replace("0005,\"Clerk 05    \",\"0000\",\"01\",\"00\"", "0005,\"Clerk 05    \",\"0000\",\"01\",\"01\"");
    replace("0009,\"Clerk 09    \"", "0009,\"Night       \"");
    EXPECT_EQ(readFile(Mainte(20)), expected);
}

// A save that cannot reach the file has to return 0 with a key, keep the changes pending and
// create no new file. Once the file is back, the same sheet saves without a new Load.
TEST_F(SheetTest, AFailedSaveKeepsTheFileAndTheChanges)
{
    Load(20);
    EXPECT_EQ(Set(1, 1, "Boss"), "ok");
    // The file went away under the editor: nothing is written anywhere.
    const std::string before = readFile(Mainte(20));
    std::filesystem::remove(Mainte(20));
    std::string key;
    EXPECT_EQ(m_sheet->Save(&key), 0);
    EXPECT_EQ(key, "CRDS_DE_ERR_SAVE");
    EXPECT_TRUE(m_sheet->Modified());
    EXPECT_FALSE(std::filesystem::exists(Mainte(20)));
    writeFile(Mainte(20), before);
    EXPECT_EQ(m_sheet->Save(&key), 1);
    EXPECT_EQ(m_sheet->ValueText(Field(1), 1), "Boss");
}

TEST_F(SheetTest, RestoreDefaultsPutsTheShippedRecordBack)
{
    const std::string shipped = readFile(Mainte(20));
    Load(20);
    EXPECT_EQ(Set(1, 2, "Deputy"), "ok");
    EXPECT_EQ(Set(5, 2, "NO"), "ok");
    std::string key;
    ASSERT_EQ(m_sheet->Save(&key), 1);
    // Proves that the first save changed the file; without this, the equality after the restore
    // could hold for saves that wrote nothing.
    ASSERT_NE(readFile(Mainte(20)), shipped);
    ASSERT_EQ(m_sheet->RestoreRecord(2, &key), 1);
    EXPECT_EQ(m_sheet->ValueText(Field(1), 2), "Supervisor");
    // Restoring edits the sheet and leaves the file alone. Both items now differ from the "Deputy"
    // and "NO" just saved, so they count as two changes until the next Save.
    EXPECT_EQ(m_sheet->ChangeCount(), 2);
    ASSERT_EQ(m_sheet->Save(&key), 1);
    EXPECT_EQ(readFile(Mainte(20)), shipped);
    EXPECT_EQ(m_sheet->RestoreRecord(99, &key), 0);
    EXPECT_EQ(key, "CRDS_DE_ERR_DEFAULT");
}

TEST_F(SheetTest, ASettingsFileOfOneRecordIsTurnedOnItsSide)
{
    CDetailSheet& sheet = Load(22);
    ASSERT_TRUE(sheet.Transposed());
    EXPECT_EQ(sheet.RowCount(), 7);
    EXPECT_EQ(sheet.ColumnCount(), 2);
    // The search looks at the values, not at the settings' titles.
    ASSERT_FALSE(sheet.CellText(1, 0).empty());
    // A start row of -1 begins before row 0. The two flags after it are the direction, true for
    // forward, and whether case must match.
    EXPECT_EQ(sheet.FindText(sheet.CellText(1, 0), -1, true, false), -1);
    EXPECT_EQ(sheet.FindText("90 %", -1, true, false), 1);
    EXPECT_FALSE(sheet.CellEditable(1, 0));
    EXPECT_TRUE(sheet.CellEditable(1, 1));
    EXPECT_EQ(sheet.CellText(1, 1), "90 %");
    EXPECT_EQ(sheet.ChoiceTexts(1), (std::vector<std::string>{"Off", "50 %", "75 %", "90 %"}));
    std::string key;
    // Field 1, record 1, choice 2. Choices count from 0, so 2 is "75 %", and the file receives the
    // stored value 75, not the text.
    ASSERT_EQ(sheet.SetChoice(1, 1, 2, &key), 1);
    ASSERT_EQ(sheet.Save(&key), 1);
    EXPECT_NE(readFile(Mainte(22)).find("0001,\"01\",\"75\","), std::string::npos);
}

// Row of a setting by its title, in a file turned on its side.
static int SettingRow(const CDetailSheet& sheet, const std::string& title)
{
    for (int r = 0; r < sheet.RowCount(); ++r)
        if (sheet.CellText(r, 0) == title)
            return r;
    return -1;
}

TEST_F(SheetTest, ValuesReadAndAreTypedInTheUsersUnits)
{
    // PLUs: the price with the store's two decimal places, links by name.
    CDetailSheet& plus = Load(2);
    EXPECT_EQ(plus.CellText(0, 0), "1");
    EXPECT_FALSE(plus.HasSecrets());
    EXPECT_EQ(plus.CellText(0, 2), "1.09");
    EXPECT_TRUE(plus.RightAligned(2));  // prices line up on their decimals
    EXPECT_FALSE(plus.RightAligned(1));
    EXPECT_EQ(plus.Fields()[static_cast<size_t>(Field(2))].edit, DETAILEDIT_AMOUNT);
    EXPECT_EQ(plus.CellText(0, 1 + Field(9)), "Dairy");
    // With two decimal places, 1.50 is stored as 150 hundredths, padded to eight digits: 00000150.
    EXPECT_EQ(Set(2, 1, "1.50"), "ok");
    EXPECT_EQ(Set(2, 2, "1.505"), "CRDS_VALUE_ERR_DECIMALS");
    EXPECT_EQ(plus.RefusalLimit(Field(2), "CRDS_VALUE_ERR_DECIMALS"), 2);
    EXPECT_EQ(Set(9, 1, "Bakery"), "ok");
    std::string key;
    ASSERT_EQ(plus.Save(&key), 1) << key;
    EXPECT_NE(readFile(Mainte(2)).find("00001,\"Whole Milk 0.5L \",\"00000150\""), std::string::npos);
    EXPECT_EQ(plus.CellText(0, 2), "1.50");
    EXPECT_EQ(plus.CellText(0, 1 + Field(9)), "Bakery");

    // The tax table: rates in percent, types and fractions by name.
    CDetailSheet& tax = Load(12);
    // Load has replaced the sheet, so `plus` must not be used from here on.
    ASSERT_TRUE(tax.Transposed());
    EXPECT_EQ(tax.CellText(SettingRow(tax, "Tax 1 rate"), 1), "20.0000%");
    EXPECT_EQ(tax.CellText(SettingRow(tax, "Tax 1 type"), 1), "Inclusive");
    EXPECT_EQ(tax.CellText(SettingRow(tax, "Tax 1 fraction"), 1), "Round off");
    const int rate = tax.CellAt(SettingRow(tax, "Tax 2 rate"), 1).field;
    // Rates have four decimals: 7.5 times 10000 is 75000, stored in eight digits as 00075000. The
    // blank and the percent sign in the typed text are accepted.
    ASSERT_EQ(tax.SetText(rate, 1, "7.5 %", &key), 1) << key;
    ASSERT_EQ(tax.Save(&key), 1) << key;
    EXPECT_NE(readFile(Mainte(12)).find("\"00000003\",\"00075000\""), std::string::npos);

    // General settings: the tax system by name.
    CDetailSheet& general = Load(39);
    const int system = SettingRow(general, "Tax system");
    ASSERT_GE(system, 0);
    EXPECT_EQ(general.CellText(system, 1), "VAT");
    EXPECT_EQ(general.ChoiceTexts(general.CellAt(system, 1).field),
              (std::vector<std::string>{"VAT", "US", "Canada", "US table"}));
}

// A link into a file of many records is no list to pick from: it is typed,
// by number or name, and still shown by name.
TEST_F(SheetTest, ALinkWithMoreChoicesThanADropDownHoldsIsTyped)
{
    CDetailSheet& scanning = Load(4);
    const int linked = Field(6);
    const int department = Field(4);
    ASSERT_GE(linked, 0);
    EXPECT_GT(scanning.Fields()[static_cast<size_t>(linked)].show.values.size(), DETAIL_MAX_DROPDOWN);
    EXPECT_EQ(scanning.Fields()[static_cast<size_t>(linked)].edit, DETAILEDIT_NUMBER);
    EXPECT_EQ(scanning.Fields()[static_cast<size_t>(department)].edit, DETAILEDIT_CHOICE);
    EXPECT_EQ(scanning.ValueText(linked, 1), "Whole Milk 0.5L");
    EXPECT_EQ(Set(6, 1, "2"), "ok");
    EXPECT_EQ(scanning.ValueText(linked, 1), "Skim Milk 0.5L");
    EXPECT_EQ(Set(6, 1, "Whole Milk 0.5L"), "ok");
    EXPECT_EQ(scanning.ValueText(linked, 1), "Whole Milk 0.5L");
    // The last name leads back to the link the file holds, so the two edits cancel out and nothing
    // is left to save.
    EXPECT_FALSE(scanning.Modified());
}

TEST_F(SheetTest, SecretsAreMaskedUntilAskedAndValuesOutsideTheChoicesAreKept)
{
    CDetailSheet& clerks = Load(20);
    ASSERT_EQ(Set(2, 1, "4711"), "ok");
    EXPECT_EQ(clerks.CellText(0, 2), "****");
    EXPECT_EQ(clerks.ValueText(Field(2), 1), "4711");  // what an edit starts from
    // The search runs over the text on screen: a masked code cannot be found by its digits, but
    // once revealed the same call finds row 0.
    EXPECT_EQ(clerks.FindText("4711", -1, true, false), -1);
    clerks.SetRevealSecrets(true);
    EXPECT_EQ(clerks.CellText(0, 2), "4711");
    EXPECT_EQ(clerks.FindText("4711", -1, true, false), 0);

    // A stored tax system that none of the names stands for shows as it is
    // and survives the save of another setting.
    std::string text = readFile(Mainte(39));
    // The match is 14 characters long and so is its replacement, which keeps the record's length.
    // The file is written before Load, so the sheet reads 07 as a stored value.
    const auto at = text.find("0001,\"02\",\"00\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 14, "0001,\"02\",\"07\"");
    writeFile(Mainte(39), text);
    CDetailSheet& general = Load(39);
    const int system = SettingRow(general, "Tax system");
    EXPECT_EQ(general.CellText(system, 1), "(7)");
    EXPECT_EQ(general.ChoiceOf(general.CellAt(system, 1).field, 1), -1);
    const int clock = SettingRow(general, "24-hour clock");
    std::string key;
    // Changes another setting of the same record: the unknown value would be lost if Save rebuilt
    // the record from the named choices.
    ASSERT_EQ(general.SetText(general.CellAt(clock, 1).field, 1, "NO", &key), 1) << key;
    ASSERT_EQ(general.Save(&key), 1) << key;
    EXPECT_NE(readFile(Mainte(39)).find("0001,\"02\",\"07\""), std::string::npos);
}

TEST_F(SheetTest, DefinitionsDecideWhatIsShownAndEdited)
{
    // Hidden, read-only and bar-code fields; the PLU file's item 13 is its bar code.
    EditDefinitions("F02N=2,P\r\nF02L=4\r\n", "F02N=2,P\r\nF02L=4\r\nF02D=OFF\r\n");
    EditDefinitions("F03N=3,P\r\nF03L=1\r\n", "F03N=3,P\r\nF03L=1\r\nF03E=off\r\n");
    // The edited definitions must be in place before this Load. F02D=OFF takes item 2 out of the
    // fields; F03E=off, in lower case, leaves item 3 visible but without an editor.
    CDetailSheet& sheet = Load(1);
    EXPECT_EQ(Field(2), -1);
    ASSERT_NE(Field(3), -1);
    EXPECT_EQ(sheet.Fields()[static_cast<size_t>(Field(3))].edit, DETAILEDIT_NONE);

    Load(2);
    const int barcode = Field(13);
    ASSERT_NE(barcode, -1);
    EXPECT_EQ(m_sheet->Fields()[static_cast<size_t>(barcode)].edit, DETAILEDIT_NONE);
    EXPECT_EQ(m_sheet->ValueText(barcode, 1).size(), 14u);

    // Data files are edited whole elsewhere.
    Bind();
    // Built by hand, because the fixture's Load expects success and would fail the test on a
    // refusal.
    CDetailSheet logo(m_handle, "windows-1252");
    std::string key;
    EXPECT_EQ(logo.Load(70, &key), 0);
    EXPECT_EQ(key, "CRDS_DE_ERR_DATAFILE");
    EXPECT_EQ(logo.Load(55, &key), 0);
    EXPECT_EQ(key, "CRDS_DE_ERR_NOFIELDS");
}

TEST_F(SheetTest, SearchFindsTextInEitherDirection)
{
    CDetailSheet& sheet = Load(20);
    EXPECT_EQ(sheet.FindText("clerk 05", -1, true, false), 4);
    EXPECT_EQ(sheet.FindText("clerk 05", -1, true, true), -1);
    // The start row itself is skipped: from row 4 the next match forward is 5 and backward 3. The
    // search does not wrap around either: Manager, in row 0, is not found when starting from 0.
    EXPECT_EQ(sheet.FindText("Clerk", 4, true, true), 5);
    EXPECT_EQ(sheet.FindText("Clerk", 4, false, true), 3);
    EXPECT_EQ(sheet.FindText("Manager", 0, true, false), -1);
    EXPECT_EQ(sheet.RowOfRecord(7), 6);
    EXPECT_EQ(sheet.RowOfRecord(21), -1);
}

TEST_F(SheetTest, SwitchesAndPathsNameTheStoresFiles)
{
    Bind();
    const struct {
        const char* option;
        int fileNo;
    } switches[] = {{"PC", 20}, {"pc", 20}, {"RJ", 22}, {"RM", 21}, {"RP", 23}, {"AS", 39},
                    {"CS", 0},  {"T", 0},   {"", 0},    {"P/C", 0}, {"NS", 0}};
    for (const auto& s : switches)
        EXPECT_EQ(DetailFileOfSwitch(m_definitions.string().c_str(), s.option), s.fileNo) << s.option;

    // A store's copy from before the section existed: the shipped file decides.
    EditDefinitions("[DETAIL_SWITCHES]\r\nPC=20\r\nRJ=22\r\nRM=21\r\nRP=23\r\nAS=39\r\n", "");
    // Needs QV700_INSTALL_DIR in the environment. The shipped definitions serve as fallback
    // through the optional third argument; without it the same lookup gives 0.
    const std::string shipped =
        (std::filesystem::path(getenv("QV700_INSTALL_DIR")) / "resources/models/ECR/QV710/QV710.INI").string();
    EXPECT_EQ(DetailFileOfSwitch(m_definitions.string().c_str(), "RM", shipped.c_str()), 21);
    EXPECT_EQ(DetailFileOfSwitch(m_definitions.string().c_str(), "RM"), 0);
    // A copy whose section the user changed keeps its own answer.
    EditDefinitions("[FILE_INF]", "[DETAIL_SWITCHES]\r\nRM=20\r\n\r\n[FILE_INF]");
    EXPECT_EQ(DetailFileOfSwitch(m_definitions.string().c_str(), "RM", shipped.c_str()), 20);
    // The fallback works for the section as a whole: the store's section lacks PC, so the answer
    // is 0 and not the shipped 20.
    EXPECT_EQ(DetailFileOfSwitch(m_definitions.string().c_str(), "PC", shipped.c_str()), 0);

    const std::string mainte = Mainte(20).parent_path().string();
    EXPECT_EQ(DetailFileOfPath(Mainte(20).string(), mainte), 20);
    // The folder a path leads to and the file name both count: dots are resolved and lower case is
    // accepted, but the number needs three digits, so FILE20P.TXT gives 0.
    EXPECT_EQ(DetailFileOfPath(mainte + "/../MAINTE/file039p.txt", mainte), 39);
    EXPECT_EQ(DetailFileOfPath(mainte + "/../FILE020P.TXT", mainte), 0);
    EXPECT_EQ(DetailFileOfPath(mainte + "/FILE20P.TXT", mainte), 0);
    EXPECT_EQ(DetailFileOfPath(mainte + "/notes.txt", mainte), 0);
    EXPECT_EQ(DetailFileOfPath("", mainte), 0);
    const std::string oes = (databasePath() / "STORE001" / "OES" / "MAINTE" / "FILE020P.TXT").string();
    EXPECT_EQ(DetailFileOfPath(oes, mainte), 0);
}
