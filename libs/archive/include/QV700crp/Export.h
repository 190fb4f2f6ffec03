#pragma once
// Export macro of the archive library QV700crp.

#if defined(_WIN32)
#if defined(QV700CRP_BUILD)
#define QV700CRP_API __declspec(dllexport)
#else
#define QV700CRP_API __declspec(dllimport)
#endif
#else
#define QV700CRP_API __attribute__((visibility("default")))
#endif
