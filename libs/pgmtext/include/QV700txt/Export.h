#pragma once
// Export macro of the program text file library QV700txt.

#if defined(_WIN32)
#if defined(QV700TXT_BUILD)
#define QV700TXT_API __declspec(dllexport)
#else
#define QV700TXT_API __declspec(dllimport)
#endif
#else
#define QV700TXT_API __attribute__((visibility("default")))
#endif
