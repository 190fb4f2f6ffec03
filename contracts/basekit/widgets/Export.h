#pragma once
// Export macro of the Qt widgets library of the common classes.

#if defined(_WIN32)
#if defined(BASEKITWIDGETS_BUILD)
#define BASEKITWIDGETS_API __declspec(dllexport)
#else
#define BASEKITWIDGETS_API __declspec(dllimport)
#endif
#else
#define BASEKITWIDGETS_API __attribute__((visibility("default")))
#endif
