// The smaller parts of the archive library: the active store information,
// model identification, the binary-file utilities and the carrying of values
// between models.

#include "ArchiveFixture.h"
#include "QV700crp/ActiveStoreInfo.h"
#include "QV700crp/Archive.h"
#include "QV700crp/Crp.h"
#include "basekit/PgmHandle.h"

using namespace archivetest;
using qv700test::DataRootTest;

// With no active store the constructor leaves StoreNo at 0, and GetPathInfo returns 0 for either
// terminal. The three buffers are never initialised, so only the return values are checked here.
TEST_F(DataRootTest, ActiveStoreInfoWithoutAnActiveStoreHasNoPaths)
{
    CQV700cmnActiveStoreInfo info;
    char defs[QV700_PATH_BUF], mainte[QV700_PATH_BUF], defaults[QV700_PATH_BUF];
    EXPECT_EQ(info.m_StoreEdb.StoreNo, 0);
    EXPECT_EQ(info.GetPathInfo(defs, mainte, defaults, 0), 0);
    EXPECT_EQ(info.GetPathInfo(defs, mainte, defaults, 1), 0);
}

// The last argument of GetPathInfo picks the terminal: 0 gives the register's paths, 1 those of
// the OES terminal. The object is given no store number and finds the active store while it is
// constructed, so the store has to be set up first.
TEST_F(DataRootTest, ActiveStoreInfoGivesTheThreePathsOfEachTerminal)
{
    AddStore(1, 301, "QV710", 501, "OES70");
    fs::remove_all(Mainte(1));  // the MAINTE path is given even when it is missing
    CQV700cmnActiveStoreInfo info;
    EXPECT_EQ(info.m_StoreEdb.StoreNo, 1);
    EXPECT_EQ(info.m_RegModelEdb.ModelNo, 301);
    EXPECT_EQ(info.m_OesModelEdb.ModelNo, 501);
    char defs[QV700_PATH_BUF], mainte[QV700_PATH_BUF], defaults[QV700_PATH_BUF];
    // The shipped models, as the install root holds them.
    char modelsPath[QV700_PATH_BUF] = {};
    ASSERT_EQ(CBasePath::GetModelsPath(modelsPath), 1);
    const fs::path models = modelsPath;
    // This has to be an ASSERT: after a failure the comparisons below would build paths from
    // uninitialised buffers.
    ASSERT_EQ(info.GetPathInfo(defs, mainte, defaults, 0), 1);
    EXPECT_EQ(fs::path(defs), Definitions(1, "QV710"));
    EXPECT_EQ(fs::path(mainte), Mainte(1));
    EXPECT_EQ(fs::path(defaults), models / "ECR" / "QV710" / "DEFAULT");
    // Asking for the path must not bring back the folder that was removed above.
    EXPECT_FALSE(fs::exists(Mainte(1)));
    ASSERT_EQ(info.GetPathInfo(defs, mainte, defaults, 1), 1);
    EXPECT_EQ(fs::path(defs), Definitions(1, "OES70", true));
    EXPECT_EQ(fs::path(mainte), Mainte(1, true));
    EXPECT_EQ(fs::path(defaults), models / "OES" / "OES70" / "DEFAULT");
}

// The store is entered straight into the store database with OES model number 999, which no model
// has. The register half must still be filled, while the OES half shows number 0 and an empty name
// instead of the 999 held in the store.
TEST_F(DataRootTest, ActiveStoreInfoLeavesAnUnknownOesModelEmpty)
{
    STORE_EDB s{};
    s.StoreNo = 1;
    s.RegModelNo = 301;
    s.OesModelNo = 999;
    ASSERT_EQ(CQV700edbStore().AddStore(s), 1);
    ASSERT_EQ(CUserNo::SetActiveUser(0, 1, QV700_NO_USER), 1);
    CQV700cmnActiveStoreInfo info;
    EXPECT_EQ(info.m_RegModelEdb.ModelNo, 301);
    EXPECT_EQ(info.m_OesModelEdb.ModelNo, 0);
    EXPECT_STREQ(info.m_OesModelEdb.ModelIndentName, "");
}

// Each row calls one lookup, by name, ID code, model number or RM code, and compares the fields it
// fills. The rows that expect 0 show that a register lookup does not find an OES model, nor an OES
// lookup a register.
TEST(ModelData, LookupsFillTheModelIdentification)
{
    using Lookup = int (*)(CRPMODELDATA*);
    // The lambdas capture nothing, which lets them convert to the plain Lookup pointer; a row that
    // captured a local variable would not compile. Rows expecting 0 can leave the later members at
    // their defaults, because the loop moves on before comparing them.
    struct Case {
        const char* what;
        Lookup lookup;
        int found;
        int modelNo = 0;
        const char* rmCode = "";
        uint32_t value = 0;
        uint8_t idCode = 0;
    } cases[] = {
        {"register by name",
         [](CRPMODELDATA* o) { return CQV700crpArchive::GetCrpModelDataFromIndentName("QV710", o); }, 1, 301, "RM710",
         0x00010000, 0x31},
        {"OES name is no register",
         [](CRPMODELDATA* o) { return CQV700crpArchive::GetCrpModelDataFromIndentName("OES70", o); }, 0},
        {"OES by name", [](CRPMODELDATA* o) { return CQV700crpArchive::GetOes92ModelDataFromIndentName("OES70", o); },
         1, 501, "RM070", 0x00020000, 0x51},
        {"OES by ID code", [](CRPMODELDATA* o) { return CQV700crpArchive::GetOesModelFromIDCode(0x51, o); }, 1, 501,
         "RM070", 0x00020000, 0x51},
        {"OES by number", [](CRPMODELDATA* o) { return CQV700crpArchive::GetOesModelFromModelNo(501, o); }, 1, 501,
         "RM070", 0x00020000, 0x51},
        {"register number is no OES", [](CRPMODELDATA* o) { return CQV700crpArchive::GetOesModelFromModelNo(301, o); },
         0},
        {"register by RM code",
         [](CRPMODELDATA* o) { return CQV700cmnCrpBase::GetCrpModelDataFromRmCode("RM710A", o); }, 1, 302, "RM710A",
         0x00010001, 0x32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRPMODELDATA data{};
        // No row expects -7, so a failed lookup that cleared or partly filled the structure would
        // be noticed.
        data.ModelNo = -7;
        EXPECT_EQ(c.lookup(&data), c.found);
        if (!c.found) {
            EXPECT_EQ(data.ModelNo, -7);  // untouched
            continue;
        }
        EXPECT_EQ(data.ModelNo, c.modelNo);
        EXPECT_STREQ(data.RmCode, c.rmCode);
        EXPECT_EQ(data.Value, c.value);
        EXPECT_EQ(data.IdCode, c.idCode);
    }
}

TEST_F(DataRootTest, BinaryUtilitiesCutAndJoinFiles)
{
    CQV700crpArchive archive;
    const fs::path a = dataRoot() / "a.bin", b = dataRoot() / "b.bin", c = dataRoot() / "c.bin";
    const fs::path missing = dataRoot() / "missing.bin";
    writeFile(a, "abc");
    writeFile(b, "de");
    EXPECT_EQ(archive.AppendFile(a.c_str(), b.c_str()), 1);
    EXPECT_EQ(readFile(a), "abcde");
    // A missing file on either side gives 0. The existing target keeps its five bytes, and a
    // missing target is not created.
    EXPECT_EQ(archive.AppendFile(a.c_str(), missing.c_str()), 0);
    EXPECT_EQ(archive.AppendFile(missing.c_str(), b.c_str()), 0);
    EXPECT_EQ(readFile(a), "abcde");
    EXPECT_FALSE(fs::exists(missing));

    // The source holds five bytes: a length of 2 cuts it, 0 still succeeds and gives an empty
    // file, and 99 gives the whole file. All three cuts write to the same target, so each must
    // replace what the one before left.
    struct Cut {
        unsigned length;
        const char* expected;
    } cuts[] = {{2, "ab"}, {0, ""}, {99, "abcde"}};
    for (const Cut& cut : cuts) {
        EXPECT_EQ(archive.DivFileFromTop(a.c_str(), cut.length, c.c_str()), 1);
        EXPECT_EQ(readFile(c), cut.expected);
    }
    EXPECT_EQ(archive.DivFileFromTop(missing.c_str(), 2, c.c_str()), 0);
    // The cuts above left this file behind; it has to go, or the check that the failing call
    // creates no output would mean nothing.
    fs::remove(c);
    // No file has the ID code type this cut needs.
    EXPECT_EQ(archive.DivFileFromNext(a.c_str(), 0, c.c_str()), 0);
    EXPECT_FALSE(fs::exists(c));

    // The ID is the byte at offset 379, but 384 bytes is the smallest size accepted. With 383
    // bytes that byte is present and set, yet the call must return 0 and give ID 0.
    struct Mac {
        size_t size;
        int result;
        uint8_t id;
    } macs[] = {{384, 1, 0x42}, {2000, 1, 0x42}, {383, 0, 0}, {379, 0, 0}, {0, 0, 0}};
    for (const Mac& m : macs) {
        SCOPED_TRACE(m.size);
        std::string bytes(m.size, '\0');
        // A string of 379 bytes ends at index 378, so writing at 379 is allowed only for longer
        // ones.
        if (m.size > 379)
            bytes[379] = 0x42;
        writeFile(c, bytes);
        // Neither outcome expects 0x99, so an ID of 0 after a failure proves that the call wrote
        // it.
        uint8_t id = 0x99;
        EXPECT_EQ(archive.GetNextMacID(c.c_str(), &id), m.result);
        EXPECT_EQ(id, m.id);
    }
    uint8_t id = 0x99;
    EXPECT_EQ(archive.GetNextMacID(missing.c_str(), &id), 0);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(archive.GetIDCodeType(a.c_str()), 0);
    EXPECT_EQ(archive.AnalyzeDivIDRecOffset(a.c_str(), 1), 0);
    EXPECT_EQ(archive.GetDivIDRecOffset(a.c_str()), 0);
    EXPECT_EQ(archive.AppendDivIDRec(a.c_str(), 1), 1);
}

// A number written into store 1's program files must be readable from store 2's after ConvertItem.
// Both stores have the same model, so the item's find data obtained for store 1 also serves to
// read store 2.
TEST_F(DataRootTest, ConvertItemCarriesTheMachineNumber)
{
    AddStore(1, 301, "QV710");
    AddStore(2, 301, "QV710");
    CPgmHandle h;
    ASSERT_EQ(h.SetIniFilePath(Definitions(1, "QV710").c_str()), 1);
    ASSERT_EQ(h.SetPgmFilePath(Mainte(1).c_str()), 1);
    tagPGMITEMFINDDATA find{};
    ASSERT_EQ(h.GetPGMItemFindData(&find, 11, 5, 0), 1);
    const uint32_t machine = 12345678;
    ASSERT_EQ(h.SetPGMItem(&find, find.nKeyRecord, &machine, 4), 1);

    CQV700cmnCrp crp;
    EXPECT_EQ(crp.ConvertItem(Mainte(1).c_str(), Mainte(2).c_str(), Definitions(1, "QV710").c_str(), ""), 1);
    // The same handle now points at store 2; its definitions path stays that of store 1, which has
    // the same model.
    ASSERT_EQ(h.SetPgmFilePath(Mainte(2).c_str()), 1);
    uint32_t value = 0;
    ASSERT_EQ(h.GetPGMItem(&find, find.nKeyRecord, &value, 4), 1);
    EXPECT_EQ(value, machine);
    EXPECT_EQ(crp.ConvertItem((dataRoot() / "none").c_str(), Mainte(2).c_str(), Definitions(1, "QV710").c_str(), ""),
              0);
}

// Values move from an old program file into a new one whose fields have other lengths and
// positions. Fields are paired by the number after "N=", not by position: number 9 is fourth in
// the old layout and fifth in the new one.
TEST_F(DataRootTest, ConvertPgmFileCarriesValuesIntoANewLayout)
{
    const std::string common = "[FIELD_INF]\r\nCHARFIELDS=1\r\nBARCODEFIELDS=22\r\n";
    writeFile(dataRoot() / "OLD.INI", common +
                                          "[FILE0050]\r\nALL_FIELD_NUM=4\r\nPGM_FIELD_NUM=4\r\n"
                                          "F01N=1,P\r\nF01L=4\r\nF02N=2,P\r\nF02L=2\r\n"
                                          "F03N=22,P\r\nF03L=2\r\nF04N=9,P\r\nF04L=1\r\n");
    // Lengths count bytes, and a number takes two digits per byte: field 2 grows from 2 to 3
    // bytes, so "1234" becomes "001234". Field 1 is text with one character per byte, so "ABCD"
    // grows to six characters. Field 30 exists only here.
    writeFile(dataRoot() / "NEW.INI", common +
                                          "[FILE0050]\r\nALL_FIELD_NUM=5\r\nPGM_FIELD_NUM=5\r\n"
                                          "F01N=1,P\r\nF01L=6\r\nF02N=2,P\r\nF02L=3\r\n"
                                          "F03N=22,P\r\nF03L=3\r\nF04N=30,P\r\nF04L=1\r\nF05N=9,P\r\nF05L=1\r\n");
    // The new file and the expected output share these lines, so the result must carry the "NEW"
    // header and not the old file's.
    const std::vector<std::string> head = {"\"C\",\"n:P0050:\"", "\"H\",\"NEW\"", "\"F\",\"FILE050P.TXT\",\"2\",\"5\""};
    auto with = [&](std::vector<std::string> records) {
        std::vector<std::string> lines = head;
        lines.insert(lines.end(), records.begin(), records.end());
        return Join(lines);
    };
    writeFile(dataRoot() / "old.txt",
              Join({"\"C\",\"n:P0050:\"", "\"H\",\"OLD\"", "\"F\",\"FILE050P.TXT\",\"2\",\"5\"",
                    "00001,\"ABCD\",\"1234\",\"5678\",\"01\"", "00002,\"WXYZ\",\"0099\",\"12EE\",\"00\""}));
    // The value "07" in field 30 differs from anything in the old records, so finding it in the
    // output shows that it came from this file.
    writeFile(dataRoot() / "new.txt", with({"00001,\"      \",\"000000\",\"EEEEEE\",\"07\",\"00\"",
                                            "00002,\"      \",\"000000\",\"EEEEEE\",\"07\",\"00\""}));
    const fs::path out = dataRoot() / "out.txt";
    CQV700cmnCrp crp;
    auto convert = [&] {
        return crp.ConvertPgmFile((dataRoot() / "old.txt").c_str(), (dataRoot() / "new.txt").c_str(), out.c_str(), 50,
                                  (dataRoot() / "OLD.INI").c_str(), (dataRoot() / "NEW.INI").c_str());
    };
    EXPECT_EQ(convert(), 0);  // the output must exist
    EXPECT_FALSE(fs::exists(out));
    // An empty file is enough as the output; its content is replaced by the converted records.
    writeFile(out, "");
    ASSERT_EQ(convert(), 1);
    // Texts are filled with blanks, bar codes with 'E', numbers get leading
    // zeros; a field the old layout lacks keeps the new value.
    EXPECT_EQ(readFile(out), with({"00001,\"ABCD  \",\"001234\",\"5678EE\",\"07\",\"01\"",
                                   "00002,\"WXYZ  \",\"000099\",\"12EEEE\",\"07\",\"00\""}));
}
