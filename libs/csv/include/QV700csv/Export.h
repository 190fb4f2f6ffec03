#pragma once
// Export macro of the CSV library QV700csv.

#if defined(_WIN32)
#if defined(QV700CSV_BUILD)
#define QV700CSV_API __declspec(dllexport)
#else
#define QV700CSV_API __declspec(dllimport)
#endif
#else
#define QV700CSV_API __attribute__((visibility("default")))
#endif
