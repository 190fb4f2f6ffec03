/*
 * Remembers per thread why a file operation failed, maps that cause to a text key, and lets a test
 * provoke write errors. Writers pass an errno value to AecrbsNoteWriteError, and
 * AecrbsFileFaultKey later reads the cause on the same thread. A cause stays until another is
 * noted or set, so it has to be reset before an operation that is to be judged alone.
 */
#include "rdl/FileFault.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

thread_local int t_fault = ECR_FAULT_NONE;

// Guards the plan and its count, which all threads share, unlike t_fault.
std::mutex g_seamMutex;
std::string g_seamPlan;  // the variable's text the count belongs to
long g_seamWrites = 0;

}  // namespace

int AecrbsGetFileFault()
{
    return t_fault;
}

void AecrbsSetFileFault(int fault)
{
    t_fault = fault;
}

int AecrbsNoteWriteError(int error)
{
    switch (error) {
        case ENOSPC:
#ifdef EDQUOT
        // A used-up quota counts as a full disk; not every platform defines this error.
        case EDQUOT:
#endif
            t_fault = ECR_FAULT_NOSPACE;
            break;
        case EACCES:
        case EPERM:
            t_fault = ECR_FAULT_PERMISSION;
            break;
        case EROFS:
            t_fault = ECR_FAULT_READONLY;
            break;
        default:
            t_fault = ECR_FAULT_OTHER;
            break;
    }
    return t_fault;
}

int AecrbsWriteFaultSeam()
{
    // Read at every write, so that a test process can change it between
    // operations.
    const char* text = std::getenv("QV700_TEST_FILE_FAULT");
    if (!text || !text[0])
        return 0;
    static const struct {
        const char* name;
        int error;
    } kCauses[] = {{"nospace", ENOSPC}, {"permission", EACCES}, {"readonly", EROFS}};
    for (const auto& cause : kCauses) {
        const size_t length = std::strlen(cause.name);
        if (std::strncmp(text, cause.name, length) != 0)
            continue;
        // A bare name such as "nospace" makes every write fail.
        if (text[length] == '\0')
            return cause.error;
        if (text[length] != ':')
            return 0;
        char* end = nullptr;
        const long at = std::strtol(text + length + 1, &end, 10);
        if (end == text + length + 1 || *end != '\0' || at < 1)
            return 0;
        std::lock_guard lock(g_seamMutex);
        // A new text restarts the count. With "nospace:3" the calls return 0, 0, ENOSPC and then 0
        // again.
        if (g_seamPlan != text) {
            g_seamPlan = text;
            g_seamWrites = 0;
        }
        return ++g_seamWrites == at ? cause.error : 0;
    }
    return 0;
}

const char* AecrbsFileFaultKey(const char* key)
{
    switch (t_fault) {
        case ECR_FAULT_NOSPACE:
            return "CRDS_ERR_CAUSE_NOSPACE";
        case ECR_FAULT_PERMISSION:
            return "CRDS_ERR_CAUSE_PERMISSION";
        case ECR_FAULT_READONLY:
            return "CRDS_ERR_CAUSE_READONLY";
        case ECR_FAULT_OTHER:
            return "CRDS_ERR_CAUSE_OTHER";
        // With no cause noted, the caller's own key stands.
        default:
            return key;
    }
}
