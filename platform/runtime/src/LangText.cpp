/*
 * Looks up display texts by module and key in the XML file of the language chosen in the settings.
 * A text missing there is sought in the English file, and LoadLangText goes on to the Basekit
 * module and finally the key itself. The setting is read at every lookup, while parsed files stay
 * in a cache shared by all threads.
 */
#include "rdl/LangText.h"

#include <vector>

#include <map>
#include <memory>
#include <mutex>
#include <pugixml.hpp>
#include <string>

#include "Settings.h"
#include "rdl/BasePath.h"

using namespace qv700::rdl;

namespace {

constexpr const char* kDefaultLanguage = "English";

// module -> key -> text
using Texts = std::map<std::string, std::map<std::string, std::string>>;

// Each language file is parsed once per process.
const Texts& textsOf(const std::string& language)
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Texts>> cache;
    char path[QV700_PATH_BUF] = {};
    std::string file;
    if (CBasePath::GetLangPath(path) && AecrbsAddPath(path, (language + ".xml").c_str()))
        file = path;
    std::lock_guard lock(mutex);
    // A file that is missing or cannot be parsed keeps its empty entry and is not tried again.
    // Entries are never removed or changed once filled, so the reference stays valid after the
    // lock is released.
    auto& slot = cache[file];
    if (slot)
        return *slot;
    slot = std::make_unique<Texts>();
    pugi::xml_document doc;
    if (file.empty() || !doc.load_file(file.c_str()))
        return *slot;
    for (pugi::xml_node module : doc.child("language").children("module")) {
        auto& keys = (*slot)[module.attribute("name").as_string()];
        for (pugi::xml_node text : module.children("text"))
            keys.emplace(text.attribute("key").as_string(), text.text().as_string());
    }
    return *slot;
}

const std::string* lookup(const std::string& language, const char* module, const char* key)
{
    const Texts& texts = textsOf(language);
    auto m = texts.find(module);
    if (m == texts.end())
        return nullptr;
    auto k = m->second.find(key);
    return k == m->second.end() ? nullptr : &k->second;
}

}  // namespace

std::string LoadXmlResString(const char* module, const char* key)
{
    if (!module || !key)
        return {};
    std::string language = readSetting(SettingsFile::Settings, "System", "LANGUAGE");
    // The name becomes part of a file path, so one with separators or dots is replaced by the
    // default.
    if (language.empty() || language.find_first_of("/\\.") != std::string::npos)
        language = kDefaultLanguage;
    if (const std::string* text = lookup(language, module, key))
        return *text;
    if (language != kDefaultLanguage)
        if (const std::string* text = lookup(kDefaultLanguage, module, key))
            return *text;
    return {};
}

int LoadXmlResString(const char* module, const char* key, char* out, int size)
{
    return copyText(LoadXmlResString(module, key), out, size);
}

std::string LoadLangText(const char* module, const char* key)
{
    std::string text = LoadXmlResString(module, key);
    if (text.empty())
        text = LoadXmlResString("Basekit", key);
    // An empty text counts as missing here; a null key gives an empty string.
    return text.empty() && key ? std::string(key) : text;
}

std::string LoadLangTextWith(const char* module, const char* key, std::initializer_list<std::string> args)
{
    const std::string text = LoadLangText(module, key);
    const std::vector<std::string> values(args);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(text[i + 1] - '1');
            // "%1 of %2" with "3" and "7" gives "3 of 7". A placeholder without a value stays as
            // written, and inserted values are not scanned again.
            if (n < values.size()) {
                out += values[n];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}
