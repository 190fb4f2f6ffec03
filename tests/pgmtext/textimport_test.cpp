#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "QV700brc/EdbStore.h"
#include "QV700txt/PgmFile.h"
#include "QV700txt/TextImport.h"
#include "rdl/BasePath.h"
#include "rdl/IniReg.h"
#include "rdl/PgmChange.h"
#include "rdl/UserNo.h"
#include "support/ScriptedInteraction.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::readFile;
using qv700test::ScriptedInteraction;
using qv700test::writeFile;

namespace {

// A program text file taken apart: header lines, then records as their
// record number and values.
struct PgmText {
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> records;

    static PgmText Parse(const std::string& bytes)
    {
        PgmText text;
        size_t start = 0;
        while (start < bytes.size()) {
            size_t end = bytes.find("\r\n", start);
            if (end == std::string::npos)
                end = bytes.size();
            const std::string line = bytes.substr(start, end - start);
            start = end + 2;
            if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) {
                text.headers.push_back(line);
                continue;
            }
            std::vector<std::string> values;
            const size_t comma = line.find(',');
            values.push_back(line.substr(0, comma));
            std::string rest = line.substr(comma + 2, line.size() - comma - 3);  // without the outer quotes
            for (size_t p = 0;;) {
                const size_t q = rest.find("\",\"", p);
                values.push_back(rest.substr(p, q == std::string::npos ? std::string::npos : q - p));
                if (q == std::string::npos)
                    break;
                p = q + 3;
            }
            text.records.push_back(values);
        }
        return text;
    }

    static std::string Line(const std::vector<std::string>& values)
    {
        std::string line = values[0];
        for (size_t i = 1; i < values.size(); ++i)
            line += ",\"" + values[i] + "\"";
        return line + "\r\n";
    }

    std::string Render(bool withHeaders = true) const
    {
        std::string out;
        if (withHeaders)
            for (const auto& h : headers)
                out += h + "\r\n";
        for (const auto& r : records)
            out += Line(r);
        return out;
    }
};

// A value of the same width: the first characters replaced by `mark`.
std::string Stamp(const std::string& value, const std::string& mark)
{
    std::string v = value;
    for (size_t i = 0; i < v.size() && i < mark.size(); ++i)
        v[i] = mark[i];
    return v;
}

// Stores made the way "qv700 stores add" makes them: the shipped register
// model QV710 (and, when asked, the OES terminal OES70) with their definitions
// and program files.
class TextImportTest : public qv700test::DataRootTest {
protected:
    void AddStore(int storeNo, bool withOes = false)
    {
        STORE_EDB s{};
        s.StoreNo = storeNo;
        std::snprintf(s.StoreName, sizeof s.StoreName, "Shop %d", storeNo);
        s.RegModelNo = 301;
        s.OesModelNo = withOes ? 501 : 0;
        std::strcpy(s.ChangeBusinessDay, "0000");
        ASSERT_EQ(CQV700iniReg("QV710", storeNo, 0).CopyDefaultIniFileToDbIniFile(0), 1);
        ASSERT_EQ(CQV700edbStore().AddStore(s), 1);
        ASSERT_EQ(CQV700txtPgmFile(storeNo).CopyPgmFileDefaultToMainte(-1, 1), 1);
        if (withOes) {
            ASSERT_EQ(CQV700iniReg("OES70", storeNo, 1).CopyDefaultIniFileToDbIniFile(0), 1);
            ASSERT_EQ(CQV700txtOesPgmFile(storeNo).CopyPgmFileDefaultToMainte(-1, 1), 1);
        }
    }

    void SetUp() override { AddStore(1, true); }

    fs::path Mainte(int storeNo, int fileNo, bool oes = false) const
    {
        char store[16], name[32];
        std::snprintf(store, sizeof store, "STORE%03d", storeNo);
        std::snprintf(name, sizeof name, "FILE%03dP.TXT", fileNo);
        return databasePath() / store / (oes ? "OES" : "ECR") / "MAINTE" / name;
    }

    // Imports `source` into file `fileNo` of store 1 with the range answer
    // `range` (1 all, 0 base, Cancel).
    int Import(int fileNo, const std::string& source, int range, bool oes = false, int wholeFile = 0)
    {
        const fs::path path = dataRoot() / "source.txt";
        writeFile(path, source);
        m_ui.chooseRange(range);
        CQV700txtImport import(fileNo, wholeFile, 1, oes ? "OES70" : "QV710", path.string().c_str(),
                               Mainte(1, fileNo, oes).string().c_str(), oes ? 1 : 0);
        const int result = import.ImportExecute();
        m_detail = import.GetDetailResult();
        EXPECT_EQ(result, m_detail == CQV700txtImport::DetailSuccess ? 1 : 0);
        return result;
    }

    ScriptedInteraction m_ui;
    int m_detail = -1;
};

}  // namespace

// A file prepared as the CSV import prepares it (no header lines, every line a
// record) replaces the records and keeps the target's header lines byte for
// byte.
TEST_F(TextImportTest, AllRecordsKeepTheTargetsHeaderLines)
{
    for (int fileNo : {1, 2, 12}) {
        const std::string before = readFile(Mainte(1, fileNo));
        PgmText text = PgmText::Parse(before);
        ASSERT_FALSE(text.headers.empty()) << fileNo;
        for (auto* record : {&text.records.front(), &text.records.back()})
            (*record)[1] = Stamp((*record)[1], (*record)[1][0] == '7' ? "8" : "7");
        ASSERT_NE(text.Render(), before) << fileNo;
        ASSERT_EQ(Import(fileNo, text.Render(false), 1), 1) << fileNo;
        EXPECT_EQ(readFile(Mainte(1, fileNo)), text.Render()) << fileNo;
    }
}

TEST_F(TextImportTest, AllRecordsReplaceEveryValue)
{
    const std::string before = readFile(Mainte(1, 2));
    PgmText text = PgmText::Parse(before);
    text.records[0][1] = Stamp(text.records[0][1], "Oat Milk");
    text.records[999][2] = "00000250";
    ASSERT_EQ(Import(2, text.Render(false), 1), 1);
    EXPECT_EQ(readFile(Mainte(1, 2)), text.Render());
    ASSERT_EQ(m_ui.rangeRequests.size(), 1u);
    EXPECT_FALSE(m_ui.rangeRequests[0].allOnly);
    EXPECT_FALSE(m_ui.rangeRequests[0].title.empty());
}

// More records than the target fills only the target's records; fewer leave
// the target's remaining records unchanged. The size never changes.
TEST_F(TextImportTest, AllRecordsCopiesTheRecordsBothFilesHave)
{
    struct Case {
        int sourceRecords;
    };
    for (const Case c : {Case{1200}, Case{10}}) {
        const std::string before = readFile(Mainte(1, 2));
        const PgmText target = PgmText::Parse(before);
        PgmText source = target;
        source.records.resize(c.sourceRecords, target.records.back());
        for (int r = 0; r < c.sourceRecords; ++r) {
            char no[16];
            std::snprintf(no, sizeof no, "%05d", r + 1);
            source.records[r][0] = no;
            source.records[r][2] = "77777777";
        }
        ASSERT_EQ(Import(2, source.Render(false), 1), 1) << c.sourceRecords;
        const std::string after = readFile(Mainte(1, 2));
        EXPECT_EQ(after.size(), before.size());
        PgmText expected = target;
        for (size_t r = 0; r < expected.records.size() && r < static_cast<size_t>(c.sourceRecords); ++r)
            expected.records[r] = source.records[r];
        EXPECT_EQ(after, expected.Render()) << c.sourceRecords;
        writeFile(Mainte(1, 2), before);
    }
}

// With equal record counts the whole data part is copied, but never beyond
// the target's size: trailing bytes of the source are left out.
TEST_F(TextImportTest, AllRecordsStayWithinTheTargetsSize)
{
    const std::string before = readFile(Mainte(1, 1));
    PgmText text = PgmText::Parse(before);
    text.records[5][1] = Stamp(text.records[5][1], "Frozen");
    ASSERT_EQ(Import(1, text.Render(false) + "0100,\"trailing", 1), 1);
    EXPECT_EQ(readFile(Mainte(1, 1)), text.Render());
}

struct Refused {
    const char* name;
    std::string (*source)(const std::string& target);
    int detail;
};

class TextImportRefused : public TextImportTest, public ::testing::WithParamInterface<Refused> {};

// A refused import leaves the target exactly as it was.
TEST_P(TextImportRefused, LeavesTheTargetAlone)
{
    const std::string before = readFile(Mainte(1, 2));
    EXPECT_EQ(Import(2, GetParam().source(before), 1), 0);
    EXPECT_EQ(m_detail, GetParam().detail);
    EXPECT_EQ(readFile(Mainte(1, 2)), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextImportRefused,
    ::testing::Values(Refused{"LongerRecords",
                              [](const std::string& t) {
                                  PgmText p = PgmText::Parse(t);
                                  for (auto& r : p.records)
                                      r[1] += "X";
                                  return p.Render(false);
                              },
                              CQV700txtImport::DetailLayoutMismatch},
                      Refused{"OneFieldLess",
                              [](const std::string& t) {
                                  PgmText p = PgmText::Parse(t);
                                  for (auto& r : p.records) {
                                      r[1] += r.back() + "XYZ";  // same record length, one field less
                                      r.pop_back();
                                  }
                                  return p.Render(false);
                              },
                              CQV700txtImport::DetailLayoutMismatch},
                      Refused{"NoRecordOne",
                              [](const std::string&) { return std::string("\"C\",\"n:P0002:\"\r\nno records\r\n"); },
                              CQV700txtImport::DetailFailed},
                      Refused{"RecordWithoutLineEnd", [](const std::string&) { return std::string("00001,\"x\""); },
                              CQV700txtImport::DetailFailed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextImportTest, MissingSourceFails)
{
    const std::string before = readFile(Mainte(1, 2));
    m_ui.chooseRange(1);
    CQV700txtImport import(2, 0, 1, "QV710", (dataRoot() / "none.txt").string().c_str(), Mainte(1, 2).string().c_str(),
                           0);
    EXPECT_EQ(import.ImportExecute(), 0);
    EXPECT_EQ(import.GetDetailResult(), CQV700txtImport::DetailFailed);
    EXPECT_EQ(readFile(Mainte(1, 2)), before);
}

TEST_F(TextImportTest, CancelledDialogChangesNothing)
{
    const std::string before = readFile(Mainte(1, 2));
    PgmText text = PgmText::Parse(before);
    text.records[0][2] = "00000001";
    EXPECT_EQ(Import(2, text.Render(false), ScriptedInteraction::Cancel), 0);
    EXPECT_EQ(m_detail, CQV700txtImport::DetailCancelled);
    EXPECT_EQ(readFile(Mainte(1, 2)), before);
    EXPECT_TRUE(m_ui.shown.empty());
}

// A data file is copied whole, whatever its layout; only all
// records are offered.
TEST_F(TextImportTest, DataFileIsCopiedWhole)
{
    // Records alone (a CSV file without its header lines) keep the target's
    // header lines, and may be fewer than before.
    const std::string before = readFile(Mainte(1, 80));
    PgmText text = PgmText::Parse(before);
    ASSERT_EQ(text.headers.size(), 3u);
    text.records.resize(5);
    text.records[4][1] = "ABCD";
    ASSERT_EQ(Import(80, text.Render(false), 1, false, 1), 1);
    EXPECT_EQ(readFile(Mainte(1, 80)), text.Render());

    // A source with header lines replaces the file byte for byte.
    for (bool oes : {false, true}) {
        const std::string source = "\"C\",\"n:P0080:\"\r\n0001,\"ABCD\"\r\nnot even a record";
        ASSERT_EQ(Import(80, source, 1, oes, 1), 1);
        EXPECT_EQ(readFile(Mainte(1, 80, oes)), source);
        EXPECT_TRUE(m_ui.rangeRequests.back().allOnly);
    }
}

// Base fields are offered only where the file has some: register PLUs and
// OES groups have, the register tax table and the OES tables do not.
TEST_F(TextImportTest, BaseFieldsAreOfferedWhereTheFileHasThem)
{
    struct Case {
        int fileNo;
        bool oes;
        bool allOnly;
    };
    for (const Case c : {Case{2, false, false}, Case{12, false, true}, Case{15, true, false}, Case{40, true, true}}) {
        const std::string before = readFile(Mainte(1, c.fileNo, c.oes));
        Import(c.fileNo, PgmText::Parse(before).Render(false), 1, c.oes);
        EXPECT_EQ(m_ui.rangeRequests.back().allOnly, c.allOnly) << c.fileNo;
    }
    // Choosing the base fields where they are not offered reads nothing.
    const std::string before = readFile(Mainte(1, 40, true));
    EXPECT_EQ(Import(40, PgmText::Parse(before).Render(false), 0, true), 0);
    EXPECT_EQ(m_detail, CQV700txtImport::DetailCancelled);
    EXPECT_EQ(readFile(Mainte(1, 40, true)), before);
}

// PLU base fields 1, 2 and 22 are values 1, 2 and 13 of a record.
TEST_F(TextImportTest, BaseFieldsFromAFullFile)
{
    const std::string before = readFile(Mainte(1, 2));
    const PgmText target = PgmText::Parse(before);
    PgmText source = target;
    for (auto& r : source.records)
        for (auto& v : std::vector<std::string*>{&r[1], &r[2], &r[13], &r[3], &r[16]})
            *v = Stamp(*v, "9");
    ASSERT_EQ(Import(2, source.Render(false), 0), 1);
    PgmText expected = target;
    for (size_t i = 0; i < expected.records.size(); ++i)
        for (int v : {1, 2, 13})
            expected.records[i][v] = source.records[i][v];
    EXPECT_EQ(readFile(Mainte(1, 2)), expected.Render());
}

// A file of base fields only, back to back, even one with another record
// number width and fewer records, puts each value into its place.
TEST_F(TextImportTest, BaseFieldsFromABaseOnlyFile)
{
    struct Case {
        int width;
        size_t records;
    };
    for (const Case c : {Case{5, 1000}, Case{4, 20}, Case{6, 1000}}) {
        const std::string before = readFile(Mainte(1, 2));
        const PgmText target = PgmText::Parse(before);
        PgmText source;
        for (size_t i = 0; i < c.records; ++i) {
            char no[16];
            std::snprintf(no, sizeof no, "%0*zu", c.width, i + 1);
            const auto& t = target.records[i];
            source.records.push_back(
                {no, Stamp(t[1], "Base " + std::to_string(i)), Stamp(t[2], "12345678"), Stamp(t[13], "99999")});
        }
        ASSERT_EQ(Import(2, source.Render(false), 0), 1) << c.width;
        PgmText expected = target;
        for (size_t i = 0; i < c.records; ++i) {
            expected.records[i][1] = source.records[i][1];
            expected.records[i][2] = source.records[i][2];
            expected.records[i][13] = source.records[i][3];
        }
        EXPECT_EQ(readFile(Mainte(1, 2)), expected.Render()) << c.width;
        writeFile(Mainte(1, 2), before);
    }
}

TEST_F(TextImportTest, BaseFieldsOfAnOesFile)
{
    const std::string before = readFile(Mainte(1, 15, true));
    PgmText source = PgmText::Parse(before);
    source.records[3][1] = Stamp(source.records[3][1], "Desserts");
    ASSERT_EQ(Import(15, source.Render(false), 0, true), 1);
    EXPECT_EQ(readFile(Mainte(1, 15, true)), source.Render());
}

// Base fields are copied only between records laid out as the definitions
// say; otherwise the target stays as it was.
TEST_F(TextImportTest, BaseFieldsRefuseRecordsOfAnotherLayout)
{
    const std::string before = readFile(Mainte(1, 2));
    const PgmText target = PgmText::Parse(before);

    PgmText twoFields;  // neither the full record nor the three base fields
    twoFields.records.push_back({"00001", target.records[0][1], target.records[0][2]});
    EXPECT_EQ(Import(2, twoFields.Render(false), 0), 0);
    EXPECT_EQ(m_detail, CQV700txtImport::DetailLayoutMismatch);

    PgmText misplaced = target;  // the full record count of fields, a value too wide
    misplaced.records[0][1] += "XYZ";
    misplaced.records[0][3].erase(0, 1);
    misplaced.records[0][4].erase(0, 2);
    EXPECT_EQ(Import(2, misplaced.Render(false), 0), 0);
    EXPECT_EQ(m_detail, CQV700txtImport::DetailLayoutMismatch);
    EXPECT_EQ(readFile(Mainte(1, 2)), before);

    // A target that does not match its layout is not written either.
    PgmText shortTarget = target;
    for (auto& r : shortTarget.records)
        r[1].pop_back();
    writeFile(Mainte(1, 2), shortTarget.Render());
    EXPECT_EQ(Import(2, target.Render(false), 0), 0);
    EXPECT_EQ(m_detail, CQV700txtImport::DetailLayoutMismatch);
    EXPECT_EQ(readFile(Mainte(1, 2)), shortTarget.Render());
}

TEST_F(TextImportTest, BackupIsMadeDeletedAndRecovered)
{
    const fs::path target = Mainte(1, 2);
    const fs::path backup = target.string() + ".BAK";
    const std::string before = readFile(target);
    CQV700txtImport import(2, 0, 1, "QV710", "unused", target.string().c_str(), 0);

    writeFile(backup, "an older backup");
    ASSERT_EQ(import.ImportCreateBkup(), 1);
    EXPECT_EQ(readFile(backup), before);
    // Replaced whole, as every write of the suite replaces a program file.
    ASSERT_EQ(AecrbsPgmFileWrite(target.string().c_str(), nullptr, 0, "changed", 7), 1);
    ASSERT_EQ(import.ImportRecoverBkup(), 1);
    EXPECT_EQ(readFile(target), before);
    EXPECT_FALSE(fs::exists(backup));

    // Without a backup nothing is recovered, and the target stays.
    EXPECT_EQ(import.ImportRecoverBkup(), 0);
    EXPECT_EQ(readFile(target), before);

    ASSERT_EQ(import.ImportCreateBkup(), 1);
    EXPECT_EQ(import.ImportDeleteBkup(), 1);
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_EQ(import.ImportDeleteBkup(), 0);
    EXPECT_EQ(readFile(target), before);
}

TEST_F(TextImportTest, BackupOfAMissingTargetFails)
{
    const fs::path target = Mainte(1, 99);
    CQV700txtImport import(99, 0, 1, "QV710", "unused", target.string().c_str(), 0);
    EXPECT_EQ(import.ImportCreateBkup(), 0);
    EXPECT_FALSE(fs::exists(target.string() + ".BAK"));
}

// A target that cannot be replaced keeps both files as they are.
TEST_F(TextImportTest, RecoveryOverATargetThatCannotBeReplaced)
{
    const fs::path target = dataRoot() / "FILE002P.TXT";
    const fs::path backup = target.string() + ".BAK";
    writeFile(target / "inside", "x");  // a folder with a file in it
    writeFile(backup, "backup");
    CQV700txtImport import(2, 0, 1, "QV710", "unused", target.string().c_str(), 0);
    EXPECT_EQ(import.ImportRecoverBkup(), 0);
    EXPECT_EQ(readFile(backup), "backup");
    EXPECT_EQ(readFile(target / "inside"), "x");
}

// Paths that do not fit are not cut: the import fails and touches nothing.
TEST_F(TextImportTest, OverlongPathsAreRefused)
{
    const std::string longPath = (dataRoot() / std::string(300, 'a')).string();
    CQV700txtImport import(2, 1, 1, "QV710", longPath.c_str(), Mainte(1, 2).string().c_str(), 0);
    const std::string before = readFile(Mainte(1, 2));
    m_ui.chooseRange(1);
    EXPECT_EQ(import.ImportExecute(), 0);
    EXPECT_EQ(import.GetDetailResult(), CQV700txtImport::DetailFailed);
    EXPECT_EQ(readFile(Mainte(1, 2)), before);

    CQV700txtImport tooLong(2, 1, 1, "QV710", "unused", (longPath + "x").c_str(), 0);
    EXPECT_EQ(tooLong.ImportCreateBkup(), 0);
}

class DbImportTest : public TextImportTest {
protected:
    void SetUp() override
    {
        TextImportTest::SetUp();
        AddStore(2, true);
        ASSERT_EQ(CUserNo::SetActiveUser(0, 1, QV700_NO_USER), 1);
    }
};

// The same file of a picked store replaces the active store's file.
TEST_F(DbImportTest, ImportsTheFileOfThePickedStore)
{
    struct Case {
        int fileNo;
        bool oes;
        int range;
    };
    for (const Case c : {Case{2, false, 1}, Case{15, true, 0}, Case{80, false, 1}}) {
        PgmText other = PgmText::Parse(readFile(Mainte(2, c.fileNo, c.oes)));
        other.records[0][1] = Stamp(other.records[0][1], "FF");
        writeFile(Mainte(2, c.fileNo, c.oes), other.Render());
        m_ui.chooseStore(2);
        m_ui.chooseRange(c.range);
        CQV700txtDbImport import(c.fileNo, c.oes ? 1 : 0);
        ASSERT_EQ(import.ImportExecute(), 1) << c.fileNo;
        EXPECT_EQ(import.GetDetailResult(), CQV700txtImport::DetailSuccess);
        EXPECT_EQ(readFile(Mainte(1, c.fileNo, c.oes)), other.Render()) << c.fileNo;
        ASSERT_FALSE(m_ui.storeRequests.empty());
        EXPECT_EQ(m_ui.storeRequests.back().messageIndex, 1);
        EXPECT_EQ(m_ui.storeRequests.back().oes, c.oes);
        EXPECT_EQ(m_ui.rangeRequests.back().allOnly, c.fileNo == 80);
    }
    // The picker does not change the active store.
    EXPECT_EQ(CUserNo::GetActiveStoreNo(), 1);
}

TEST_F(DbImportTest, AStoreOfAnotherModelIsRefused)
{
    STORE_EDB store{};
    ASSERT_EQ(CQV700edbStore().GetStoreFromStoreNo(2, &store), 1);
    store.RegModelNo = 302;
    ASSERT_EQ(CQV700edbStore().UpdateStore(store), 1);
    const std::string before = readFile(Mainte(1, 2));
    m_ui.chooseStore(2);
    CQV700txtDbImport import(2, 0);
    EXPECT_EQ(import.ImportExecute(), 0);
    EXPECT_EQ(m_ui.keys().back(), "CRDS_ERR_IMPORT_OTHERMODEL");
    EXPECT_TRUE(m_ui.rangeRequests.empty());
    EXPECT_EQ(readFile(Mainte(1, 2)), before);
}

TEST_F(DbImportTest, NothingPickedOrNoSuchFile)
{
    const std::string before = readFile(Mainte(1, 2));
    m_ui.chooseStore(ScriptedInteraction::Cancel);
    CQV700txtDbImport cancelled(2, 0);
    EXPECT_EQ(cancelled.ImportExecute(), 0);
    EXPECT_EQ(cancelled.GetDetailResult(), CQV700txtImport::DetailCancelled);

    fs::remove(Mainte(2, 2));
    m_ui.chooseStore(2);
    CQV700txtDbImport missing(2, 0);
    EXPECT_EQ(missing.ImportExecute(), 0);
    EXPECT_EQ(missing.GetDetailResult(), CQV700txtImport::DetailFailed);
    EXPECT_TRUE(m_ui.rangeRequests.empty());
    EXPECT_EQ(readFile(Mainte(1, 2)), before);

    // A given store and target.
    m_ui.chooseStore(1);
    m_ui.chooseRange(1);
    const fs::path copy = dataRoot() / "copy.txt";
    writeFile(copy, before);
    CQV700txtDbImport given(2, 1, copy.string().c_str(), 0);
    EXPECT_EQ(given.ImportExecute(), 1);
    EXPECT_EQ(readFile(copy), before);
}
