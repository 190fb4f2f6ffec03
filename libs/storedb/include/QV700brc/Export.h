#pragma once
// Export macros of the store database library QV700brc (QV700BRC_API) and of
// its windows, QV700brcWidgets (QV700BRCW_API).

#if defined(_WIN32)
#if defined(QV700BRC_BUILD)
#define QV700BRC_API __declspec(dllexport)
#else
#define QV700BRC_API __declspec(dllimport)
#endif
#if defined(QV700BRCW_BUILD)
#define QV700BRCW_API __declspec(dllexport)
#else
#define QV700BRCW_API __declspec(dllimport)
#endif
#else
#define QV700BRC_API __attribute__((visibility("default")))
#define QV700BRCW_API __attribute__((visibility("default")))
#endif
