#pragma once
// Export macro of the store database library QV700brc.

#if defined(_WIN32)
#if defined(QV700BRC_BUILD)
#define QV700BRC_API __declspec(dllexport)
#else
#define QV700BRC_API __declspec(dllimport)
#endif
#else
#define QV700BRC_API __attribute__((visibility("default")))
#endif
