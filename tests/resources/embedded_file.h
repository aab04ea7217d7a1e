// Lookup of one embedded resource file by name, for the tests.
#pragma once

#include <optional>
#include <string_view>

#include <pugixml.hpp>

#include "resources/embedded_resources.h"

inline std::optional<std::string_view> EmbeddedFile(std::string_view name) {
    for (std::size_t i = 0; i < kNetpagesResourceCount; ++i) {
        const afx::ResourceFile& file = kNetpagesResources[i];
        if (name == file.name) return std::string_view(reinterpret_cast<const char*>(file.data), file.size);
    }
    return std::nullopt;
}

// Parses the embedded XML file into doc; false when it is missing or not well-formed.
inline bool LoadEmbeddedXml(std::string_view name, pugi::xml_document& doc) {
    const auto text = EmbeddedFile(name);
    return text && doc.load_buffer(text->data(), text->size());
}
