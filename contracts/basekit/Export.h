#pragma once
// Export macro of the common-classes library Basekit.

#if defined(_WIN32)
#if defined(BASEKIT_BUILD)
#define BASEKIT_API __declspec(dllexport)
#else
#define BASEKIT_API __declspec(dllimport)
#endif
#else
#define BASEKIT_API __attribute__((visibility("default")))
#endif
