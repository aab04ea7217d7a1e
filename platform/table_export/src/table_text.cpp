/*
 * Turns a table into CSV or JSON text in memory and maps words and file extensions to a format.
 * The number of titles sets the width in both formats: short rows are padded with empty cells, and
 * cells beyond the titles are dropped. Cells become UTF-8 first, and the formula guard applies to
 * CSV alone.
 */
#include <nlohmann/json.hpp>

#include "table_export/table_export.h"

namespace table_export {
namespace {

std::string Lower(std::string_view word) {
    std::string lower(word);
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return lower;
}

// Needs a non-empty text, as it reads text[0]; ReadsAsFormula checks that first. After one
// optional sign only digits and points pass, with at least one digit: "-12.5" is a number, "-" and
// "-1+2" are not.
bool ReadsAsNumber(std::string_view text) {
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    bool digits = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') digits = true;
        else if (text[i] != '.') return false;
    }
    return digits;
}

bool ReadsAsFormula(std::string_view text) {
    if (text.empty()) return false;
    const char first = text[0];
    if (first == '=' || first == '@' || first == '\t' || first == '\r') return true;
    return (first == '+' || first == '-') && !ReadsAsNumber(text);
}

std::string CsvField(const CString& cell) {
    std::string text = ToUtf8(cell);
    // The ' goes in before the quoting, so that it lands inside the quotes: =A1,"x" becomes
    // "'=A1,""x""".
    if (ReadsAsFormula(text)) text.insert(0, "'");
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char ch : text) {
        if (ch == '"') quoted += '"';
        quoted += ch;
    }
    return quoted + '"';
}

// A non-null lead is written unescaped as an extra first column, so it must hold no comma, quote
// or line break.
void AddCsvLine(std::string& out, const std::vector<CString>& cells, size_t count, const char* lead) {
    if (lead) out += lead;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 || lead) out += ',';
        if (i < cells.size()) out += CsvField(cells[i]);
    }
    out += "\r\n";
}

nlohmann::json Texts(const std::vector<CString>& cells, size_t count) {
    nlohmann::json texts = nlohmann::json::array();
    for (size_t i = 0; i < count; ++i) texts.push_back(i < cells.size() ? ToUtf8(cells[i]) : std::string());
    return texts;
}

}  // namespace

std::optional<Format> FormatNamed(std::string_view word) {
    if (word == "csv") return Format::Csv;
    if (word == "json") return Format::Json;
    return std::nullopt;
}

std::optional<Format> FormatOfPath(std::string_view path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder: "/a.csv/list" has no extension, while
    // "/a.b/list.CSV" gives Csv.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
    return FormatNamed(Lower(path.substr(dot + 1)));
}

std::string AsCsv(const Table& table) {
    std::string out;
    const size_t count = table.titles.size();
    AddCsvLine(out, table.titles, count, table.grouped ? "kind" : nullptr);
    for (const TableRow& row : table.rows)
        AddCsvLine(out, row.cells, count, table.grouped ? (row.program ? "program" : "connection") : nullptr);
    return out;
}

std::string AsJson(const Table& table) {
    const size_t count = table.titles.size();
    nlohmann::json rows = nlohmann::json::array();
    for (const TableRow& row : table.rows) {
        nlohmann::json entry = {{"cells", Texts(row.cells, count)}};
        if (table.grouped) entry["program"] = row.program;
        rows.push_back(std::move(entry));
    }
    // A row a line: readable, and as compact as JSON gets.
    std::string out = "{\"columns\": " + Texts(table.titles, count).dump() + ",\n \"grouped\": " + (table.grouped ? "true" : "false") +
                      ",\n \"rows\": [";
    // dump without an indent keeps each row on one line, since line breaks within cells are
    // escaped. The separator precedes every row but the first, so no comma trails.
    for (size_t i = 0; i < rows.size(); ++i) out += (i ? ",\n  " : "\n  ") + rows[i].dump();
    return out + (rows.empty() ? "]}\n" : "\n ]}\n");
}

std::string AsText(const Table& table, Format format) { return format == Format::Csv ? AsCsv(table) : AsJson(table); }

}  // namespace table_export
