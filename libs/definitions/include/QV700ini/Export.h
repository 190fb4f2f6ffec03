#pragma once
// Export macro of the definitions library QV700ini.

#if defined(_WIN32)
#if defined(QV700INI_BUILD)
#define QV700INI_API __declspec(dllexport)
#else
#define QV700INI_API __declspec(dllimport)
#endif
#else
#define QV700INI_API __attribute__((visibility("default")))
#endif
