#pragma once
// Small per-user settings files in the data root, read and written through the
// private-profile engine (atomic whole-file writes).

#include <string>

namespace qv700::rdl {

// The files: USER.INI (active user and user mode, written by many programs) and
// SETTINGS.INI (everything else), so that a busy one never races the other.
enum class SettingsFile { User, Settings };

std::string settingsPath(SettingsFile file);
std::string readSetting(SettingsFile file, const char* section, const char* key, const char* def = "");
bool hasSetting(SettingsFile file, const char* section, const char* key);
int readSettingInt(SettingsFile file, const char* section, const char* key, int def);
bool writeSetting(SettingsFile file, const char* section, const char* key, const char* value);

// Bounded copy of a text into a C buffer: at most size - 1 bytes and a zero.
int copyText(const std::string& text, char* out, int size);

}  // namespace qv700::rdl
