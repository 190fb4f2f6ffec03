/*
 * Loads shared libraries by component name and looks up their entry points, on Windows and on
 * POSIX systems. The caller owns the returned handle and releases it once with AecrbsFreeModule,
 * after which neither the handle nor addresses obtained from it may be used.
 */
#include "rdl/Module.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Platform.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace fs = std::filesystem;

struct AecrbsModule {
#if defined(_WIN32)
    HMODULE handle = nullptr;
#else
    void* handle = nullptr;
#endif
};

namespace {

// Swaps a ".dll" ending in any case for the platform's form: "Foo.DLL" becomes "libFoo.so" on
// Linux. A name without that ending is kept whole.
std::string fileName(std::string base)
{
    if (base.size() > 4) {
        std::string ext = base.substr(base.size() - 4);
        for (char& c : ext)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        if (ext == ".DLL")
            base.resize(base.size() - 4);
    }
#if defined(_WIN32)
    return base + ".dll";
#elif defined(__APPLE__)
    return "lib" + base + ".dylib";
#else
    return "lib" + base + ".so";
#endif
}

}  // namespace

HAECRBSMODULE AecrbsLoadModule(const char* name)
{
    // A bare component name only: never a path that could load something else.
    if (!name || !*name || std::string(name).find_first_of("/\\:") != std::string::npos)
        return nullptr;
    fs::path folder;
    if (const char* dir = std::getenv("QV700_MODULE_DIR"); dir && *dir)
        folder = dir;
    else
        folder = qv700::rdl::executablePath().parent_path();
    const fs::path path = folder / fileName(name);
    auto module = new AecrbsModule;
#if defined(_WIN32)
    module->handle = LoadLibraryW(path.wstring().c_str());
#else
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call, and RTLD_LOCAL keeps
    // the library's symbols from resolving those of others loaded later.
    module->handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
    // A handle is returned only with a loaded library behind it, so the other functions test just
    // the outer pointer.
    if (!module->handle) {
        delete module;
        return nullptr;
    }
    return module;
}

void* AecrbsGetModuleProc(HAECRBSMODULE module, const char* entry)
{
    if (!module || !entry)
        return nullptr;
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(module->handle, entry));
#else
    return dlsym(module->handle, entry);
#endif
}

void AecrbsFreeModule(HAECRBSMODULE module)
{
    if (!module)
        return;
#if defined(_WIN32)
    FreeLibrary(module->handle);
#else
    dlclose(module->handle);
#endif
    delete module;
}
