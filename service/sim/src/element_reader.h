// Reading one element of a scenario: typed attributes, and errors that name the element and line.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace service::sim {

// The text being read, for line numbers in errors.
struct Source {
    std::string origin;
    std::string_view text;
};

// Throws ScenarioError: "origin: line N: <element name=...>: message".
[[noreturn]] void FailAt(pugi::xml_node node, const Source& source, const std::string& message);

class ElementReader {
public:
    // Fails when the element carries an attribute not in allowed.
    ElementReader(pugi::xml_node node, const Source& source, std::initializer_list<std::string_view> allowed);

    bool Has(const char* name) const { return !m_node.attribute(name).empty(); }
    std::string Text(const char* name, const std::string& fallback = "") const;
    std::string RequiredText(const char* name) const;  // present and not empty
    int64_t Integer(const char* name, int64_t fallback, int64_t min, int64_t max) const;
    int64_t RequiredInteger(const char* name, int64_t min, int64_t max) const;
    double Decimal(const char* name, double fallback) const;  // 0 or more
    bool Flag(const char* name, bool fallback) const;         // yes/no, 1/0, true/false
    uint32_t Address(const char* name, uint32_t fallback) const;  // dotted IPv4; "" gives fallback
    uint32_t RequiredAddress(const char* name) const;
    uint32_t Mask(const char* name) const;  // required, contiguous
    std::vector<uint32_t> AddressList(const char* name) const;  // blank-separated

    // Each child element, failing at one whose name is not in allowed.
    std::vector<pugi::xml_node> Children(std::initializer_list<std::string_view> allowed) const;
    // The one child of that name, if any; fails when there are several.
    std::optional<pugi::xml_node> OptionalChild(const char* name) const;

    [[noreturn]] void Fail(const std::string& message) const;
    pugi::xml_node Node() const { return m_node; }

private:
    pugi::xml_node m_node;
    const Source& m_source;
};

}  // namespace service::sim
