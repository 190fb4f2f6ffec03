/*
 * Checks that module loading yields null for empty, path-like, unknown and null names, and that
 * null handles are accepted.
 */
#include <gtest/gtest.h>

#include "rdl/Module.h"

TEST(AecrbsLoadModule, RefusesPathsAndMissingComponents)
{
    for (const char* name : {"", "../evil", "/tmp/libx", "C:\\x", "NoSuchComponent", "NoSuchComponent.DLL"})
        EXPECT_EQ(AecrbsLoadModule(name), nullptr) << name;
    EXPECT_EQ(AecrbsLoadModule(nullptr), nullptr);
    EXPECT_EQ(AecrbsGetModuleProc(nullptr, "x"), nullptr);
    AecrbsFreeModule(nullptr);
}
