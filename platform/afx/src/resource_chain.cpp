/*
 * Looks up dialogs, strings, icons and bitmaps in the files embedded in registered modules.
 * Constructing a CDynLinkLibrary puts its module at the front of the chain; each lookup walks the
 * chain from there, and the first module with a usable resource wins. Dialogs and strings are
 * parsed on first use and cached per module, while icons are interned in a store of their own.
 * AfxTermExtensionModule drops a module's caches but leaves its icons.
 */
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>

#include <pugixml.hpp>

#include "base/library_state.h"
#include "afx/resources.h"

namespace afx {
namespace {

struct ModuleCache {
    // Held by pointer so that a template keeps its address for as long as its module's cache
    // lives.
    std::map<UINT, std::unique_ptr<DialogTemplate>> dialogs;
    std::map<UINT, CString> strings;
    bool stringsLoaded = false;
};

struct Chain {
    std::vector<HINSTANCE> modules;          // searched from the most recent registration
    std::vector<CDynLinkLibrary*> entries;   // owned: released when their module ends
    std::map<HINSTANCE, ModuleCache> caches;
};

// Apart from the chain and with its own lock, so interning is guarded by the mutex while the
// chain's lookups take none.
struct InternedIcons {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<Icon>> icons;
};

// Modules end their registration in their unload hooks, which run after exit destroyed statics;
// their icons stay valid until then too.
constinit base::LibraryState<Chain> g_chain;
constinit base::LibraryState<InternedIcons> g_icons;
__attribute__((destructor)) void ReleaseChainAndIcons() {
    g_chain.Release();
    g_icons.Release();
}

Chain& TheChain() { return g_chain.Get(); }

// The returned pointer refers to the module's own table, so it is valid only while the module is
// loaded.
const ResourceFile* FindFile(HINSTANCE module, std::string_view name) {
    for (std::size_t i = 0; i < module->count; ++i)
        if (name == module->files[i].name) return &module->files[i];
    return nullptr;
}

std::string_view Contents(const ResourceFile& file) {
    return {reinterpret_cast<const char*>(file.data), file.size};
}

const std::map<std::string_view, ControlKind>& KindsByName() {
    static const std::map<std::string_view, ControlKind> kinds = {
        {"static", ControlKind::Static},     {"bitmap", ControlKind::Bitmap},   {"icon", ControlKind::Icon},
        {"groupbox", ControlKind::GroupBox}, {"combobox", ControlKind::ComboBox}, {"edit", ControlKind::Edit},
        {"ipaddress", ControlKind::IpAddress}, {"button", ControlKind::Button}, {"checkbox", ControlKind::CheckBox},
        {"radio", ControlKind::Radio},       {"listview", ControlKind::ListView},
    };
    return kinds;
}

std::vector<std::string> SplitWords(const char* text) {
    std::vector<std::string> words;
    std::string word;
    for (const char* p = text;; ++p) {
        // A blank and the end of the text both close a word, and empty words are dropped: "a  b"
        // gives "a" and "b".
        if (*p == ' ' || *p == '\0') {
            if (!word.empty()) words.push_back(word);
            word.clear();
            if (*p == '\0') break;
        } else {
            word += *p;
        }
    }
    return words;
}

std::unique_ptr<DialogTemplate> ParseDialog(std::string_view text) {
    pugi::xml_document doc;
    // load_buffer parses a private copy, so the module's embedded data stays unchanged.
    if (!doc.load_buffer(text.data(), text.size())) return nullptr;
    const pugi::xml_node dialog = doc.child("dialog");
    if (!dialog) return nullptr;
    auto tmpl = std::make_unique<DialogTemplate>();
    tmpl->id = dialog.attribute("id").as_uint();
    tmpl->caption = FromUtf8(dialog.attribute("caption").value());
    tmpl->width = dialog.attribute("width").as_int();
    tmpl->height = dialog.attribute("height").as_int();
    tmpl->fontFace = FromUtf8(dialog.attribute("font").value());
    tmpl->fontSize = dialog.attribute("size").as_int();
    for (const pugi::xml_node node : dialog.children("control")) {
        const auto kind = KindsByName().find(node.attribute("kind").value());
        // One unknown kind rejects the whole dialog, and FindDialogTemplate then goes on to the
        // next module.
        if (kind == KindsByName().end()) return nullptr;
        ControlTemplate control;
        // A control without an id gets -1, not the 0 that as_int gives by default.
        control.id = node.attribute("id").as_int(-1);
        control.kind = kind->second;
        control.x = node.attribute("x").as_int();
        control.y = node.attribute("y").as_int();
        control.width = node.attribute("w").as_int();
        control.height = node.attribute("h").as_int();
        control.styles = SplitWords(node.attribute("style").value());
        control.disabled = node.attribute("disabled").as_bool();
        control.caption = FromUtf8(node.attribute("caption").value());
        control.image = node.attribute("image").as_uint();
        tmpl->controls.push_back(std::move(control));
    }
    return tmpl;
}

void LoadStrings(HINSTANCE module, ModuleCache& cache) {
    // Set before the file is looked for, so a module with no strings, or with unreadable ones, is
    // tried only once.
    cache.stringsLoaded = true;
    const ResourceFile* file = FindFile(module, "strings.xml");
    if (!file) return;
    pugi::xml_document doc;
    if (!doc.load_buffer(file->data, file->size)) return;
    // When an id is repeated, the last entry wins.
    for (const pugi::xml_node node : doc.child("strings").children("string"))
        cache.strings[node.attribute("id").as_uint()] = FromUtf8(node.text().get());
}

HICON LoadImage(const char* folder, const char* word, UINT id) {
    // For the folder "icons" and id 7 the name is "icons/7.xpm".
    const std::string name = std::string(folder) + "/" + std::to_string(id) + ".xpm";
    for (HINSTANCE module : TheChain().modules)
        if (const ResourceFile* file = FindFile(module, name))
            return InternIcon({std::string(word) + " " + std::to_string(id), std::string(Contents(*file)), {}});
    return nullptr;
}

}  // namespace

bool ControlTemplate::HasStyle(const char* style) const {
    return std::find(styles.begin(), styles.end(), style) != styles.end();
}

const char* ControlKindName(ControlKind kind) {
    for (const auto& [name, k] : KindsByName())
        if (k == kind) return name.data();
    // data() ends in a zero here because the names in the map view whole string literals.
    return "?";
}

const DialogTemplate* FindDialogTemplate(UINT id) {
    Chain& chain = TheChain();
    for (HINSTANCE module : chain.modules) {
        // Creates an empty cache at a module's first lookup. Map nodes do not move, so the
        // reference holds while other modules get theirs.
        ModuleCache& cache = chain.caches[module];
        if (auto it = cache.dialogs.find(id); it != cache.dialogs.end()) return it->second.get();
        const ResourceFile* file = FindFile(module, "dialogs/" + std::to_string(id) + ".xml");
        if (!file) continue;
        auto tmpl = ParseDialog(Contents(*file));
        // A template that does not parse hides nothing: an older module may still supply the id.
        if (!tmpl) continue;
        return (cache.dialogs[id] = std::move(tmpl)).get();
    }
    return nullptr;
}

bool LoadStringResource(UINT id, CString& text) {
    Chain& chain = TheChain();
    for (HINSTANCE module : chain.modules) {
        ModuleCache& cache = chain.caches[module];
        // Loads the whole string table once; later ids, found or not, are answered from the map.
        if (!cache.stringsLoaded) LoadStrings(module, cache);
        if (auto it = cache.strings.find(id); it != cache.strings.end()) {
            text = it->second;
            return true;
        }
    }
    return false;
}

HICON LoadIconResource(UINT id) { return LoadImage("icons", "icon", id); }
HICON LoadBitmapResource(UINT id) { return LoadImage("bitmaps", "bitmap", id); }

// Icons with an equal source share one object, so they can be compared by pointer. The first one
// stored stays and a later one is discarded. The address holds until g_icons is released.
const Icon* InternIcon(Icon icon) {
    InternedIcons& interned = g_icons.Get();
    std::lock_guard lock(interned.mutex);
    auto& slot = interned.icons[icon.source];
    if (!slot) slot = std::make_unique<Icon>(std::move(icon));
    return slot.get();
}

}  // namespace afx

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HINSTANCE module) {
    // A module without embedded files is refused, which leaves the state untouched.
    if (!module || module->count == 0) return FALSE;
    state.hModule = module;
    state.bInitialized = true;
    return TRUE;
}

// The object enters itself in the chain, which owns it from then on: AfxTermExtensionModule
// deletes it, so it must be created with new.
CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state) : m_module(state.hModule) {
    auto& chain = afx::TheChain();
    chain.entries.push_back(this);
    // A module is listed once however many entries it has, and a repeat keeps its place.
    // Registering A and then B gives the search order B, A.
    if (m_module && std::find(chain.modules.begin(), chain.modules.end(), m_module) == chain.modules.end())
        chain.modules.insert(chain.modules.begin(), m_module);
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL all) {
    auto& chain = afx::TheChain();
    // Gathered first because erasing from chain.entries inside a loop over it would invalidate the
    // loop's iterators.
    std::vector<CDynLinkLibrary*> ending;
    for (CDynLinkLibrary* entry : chain.entries)
        if (all || entry->Module() == state.hModule) ending.push_back(entry);
    for (CDynLinkLibrary* entry : ending) {
        std::erase(chain.entries, entry);
        std::erase(chain.modules, entry->Module());
        // Frees the module's parsed templates, so pointers that FindDialogTemplate gave out for it
        // end here; dialogs built on them must be gone by now.
        chain.caches.erase(entry->Module());
        delete entry;
    }
    state.bInitialized = false;
}

HICON AfxLoadIcon(UINT id) { return afx::LoadIconResource(id); }
BOOL AfxLoadString(UINT id, CString& text) { return afx::LoadStringResource(id, text) ? TRUE : FALSE; }
