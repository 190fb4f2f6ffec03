#pragma once
// Arabic code pages (component "Bidixpc", loaded at run time): Windows-1256 on
// the PC, IBM-864 with Arabic presentation forms on the register.
//
// Every entry answers 0 on success. Texts are zero-terminated 8-bit strings;
// a target buffer holds at least 2 * strlen(source) + 1 bytes.

#if defined(_WIN32)
#define BIDIX_CALL __stdcall
#else
#define BIDIX_CALL
#endif

extern "C" {
// Code-page conversion of one value; *targetLength receives the length written.
typedef int(BIDIX_CALL* PFN_Bidix_Win1256_to_Ibm864)(const char* source, char* target, int* targetLength);
typedef int(BIDIX_CALL* PFN_Bidix_Ibm864_to_Win1256)(const char* source, char* target, int* targetLength);
// Presentation-form formatting of IBM-864 text (the last argument is 1).
typedef int(BIDIX_CALL* PFN_Bidix_Format_Ibm864)(const char* source, char* target, int mode);
// Reverse-space handling switch; the suite calls it once with 0 after loading.
typedef int(BIDIX_CALL* PFN_Bidix_Format_SetRevSpaceFlag)(int flag);
}

inline constexpr const char* BIDIX_MODULE = "Bidixpc";
