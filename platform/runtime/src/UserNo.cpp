/*
 * Keeps the active user's numbers and the user mode in the user settings file, and turns numbers
 * into short text for callers. Nothing is cached here: each getter reads the settings again, and
 * the single-number getters go through the read of all three. Setters return 1 when the write
 * succeeds and 0 otherwise.
 */
#include "rdl/UserNo.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Settings.h"
#include "rdl/LangText.h"

using namespace qv700::rdl;

namespace {

constexpr const char* kSection = "ActiveUser";

void convNo(int no, char* out)
{
    if (!out)
        return;
    // Never more than three characters: the tables keep numbers up to 999.
    char text[16] = {};
    std::snprintf(text, sizeof text, "%d", no);
    // Copies three bytes whatever the length, so out needs room for four; 7 gives '7' followed by
    // three zero bytes.
    std::memcpy(out, text, 3);
    out[3] = '\0';
}

}  // namespace

// The three numbers are one value ("branch,store,third"), written in one
// atomic file replacement, so no program sees the branch of one user with the
// store of another.
int CUserNo::GetActiveUser(int* branchNo, int* storeNo, int* thirdNo)
{
    int b = QV700_NO_USER, s = QV700_NO_USER, t = QV700_NO_USER;
    const std::string value = readSetting(SettingsFile::User, kSection, "User");
    // A partial parse has already changed some numbers: "3,12" sets b and s but returns 2, so all
    // three are reset together.
    if (!value.empty() && std::sscanf(value.c_str(), "%d,%d,%d", &b, &s, &t) != 3)
        b = s = t = QV700_NO_USER;
    if (branchNo)
        *branchNo = b;
    if (storeNo)
        *storeNo = s;
    if (thirdNo)
        *thirdNo = t;
    // Also returned when no user is stored; callers must compare the numbers with QV700_NO_USER.
    return 1;
}

int CUserNo::SetActiveUser(int branchNo, int storeNo, int thirdNo)
{
    char value[64];
    // Three 32-bit numbers of up to 11 characters, two commas and the terminator take 36 bytes at
    // most.
    std::snprintf(value, sizeof value, "%d,%d,%d", branchNo, storeNo, thirdNo);
    return writeSetting(SettingsFile::User, kSection, "User", value) ? 1 : 0;
}

int CUserNo::GetActiveStoreNo()
{
    int store = QV700_NO_USER;
    GetActiveUser(nullptr, &store, nullptr);
    return store;
}

int CUserNo::GetActiveBranchNo()
{
    int branch = QV700_NO_USER;
    GetActiveUser(&branch, nullptr, nullptr);
    return branch;
}

int CUserNo::GetUserMode()
{
    return readSettingInt(SettingsFile::User, "UserMode", "Mode", UserModeMulti);
}

int CUserNo::GetUserMode(char* text, int size)
{
    const int mode = GetUserMode();
    if (text && size > 0) {
        // Mode 1 looks up "CRDS_USERMODE_STORENAME_1"; without a usable buffer the mode is still
        // returned.
        const std::string key = "CRDS_USERMODE_STORENAME_" + std::to_string(mode);
        copyText(LoadLangText("Basekit", key.c_str()), text, size);
    }
    return mode;
}

int CUserNo::SetUserMode(int mode)
{
    // Refused before writing, so the stored mode stays unchanged.
    if (mode < 0 || mode > 2)
        return 0;
    const std::string text = std::to_string(mode);
    return writeSetting(SettingsFile::User, "UserMode", "Mode", text.c_str()) ? 1 : 0;
}

void CUserNo::ConvStoreNoToString(int no, char* out)
{
    convNo(no, out);
}
void CUserNo::ConvBranchNoToString(int no, char* out)
{
    convNo(no, out);
}
void CUserNo::ConvRegisterNoToString(int no, char* out)
{
    convNo(no, out);
}
void CUserNo::ConvRegScanNoToString(int no, char* out)
{
    convNo(no, out);
}
