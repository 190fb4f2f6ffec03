#include <gtest/gtest.h>

#include <memory>

#include "DefinitionsFixture.h"
#include "QV700ini/ModelSections.h"

using qv700test::DefinitionsTest;

TEST_F(DefinitionsTest, PgmFileEzListsItsFiles)
{
    const std::string path = writeDefinitions("[PGMFILES_EZ]\nFILES=1, 2,15\n");
    std::unique_ptr<CQV700iniRegOesPGMFILE_EZ> ez = std::make_unique<CQV700iniPGMFILE_EZ>(path.c_str());
    ASSERT_EQ(ez->GetValueCount(), 3);
    int value = 0;
    ez->GetValueFromIndex(2, &value);
    EXPECT_EQ(value, 15);
    EXPECT_EQ(ez->IsEZFile(2), 1);
    EXPECT_EQ(ez->IsEZFile(3), 0);
    EXPECT_EQ(ez->IsOes(), 0);
    EXPECT_EQ(CQV700iniOesPGMFILE_EZ(path.c_str()).IsOes(), 1);
}
