#pragma once
// Export macro of the runtime library QV700rdl.

#if defined(_WIN32)
#if defined(QV700RDL_BUILD)
#define QV700RDL_API __declspec(dllexport)
#else
#define QV700RDL_API __declspec(dllimport)
#endif
#else
#define QV700RDL_API __attribute__((visibility("default")))
#endif

// Path buffers hold 260 characters and a terminator.
inline constexpr int QV700_MAX_PATH = 260;
inline constexpr int QV700_PATH_BUF = QV700_MAX_PATH + 1;
