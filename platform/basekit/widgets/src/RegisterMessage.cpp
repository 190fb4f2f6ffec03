#include "basekit/widgets/RegisterMessage.h"

#include <QEvent>
#include <map>
#include <mutex>
#include <string>

unsigned int RegisterEcrMessage(const char* name)
{
    if (name == nullptr || *name == '\0')
        return 0;
    static std::mutex mutex;
    static std::map<std::string, unsigned int> ids;
    std::lock_guard lock(mutex);
    const auto found = ids.find(name);
    if (found != ids.end())
        return found->second;
    // Qt hands out each event type once per process; ids run down from
    // QEvent::MaxUser and never reach 0.
    const int id = QEvent::registerEventType();
    if (id < QEvent::User)
        return 0;
    ids.emplace(name, static_cast<unsigned int>(id));
    return static_cast<unsigned int>(id);
}
