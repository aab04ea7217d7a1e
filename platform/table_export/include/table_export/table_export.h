// The rows of a list as shown, as text to save: CSV (RFC 4180, UTF-8, CRLF) or JSON.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/cstring.h"

namespace table_export {

struct TableRow {
    std::vector<CString> cells;  // one per title at most; missing cells are empty
    // In a list grouped by program: a program's own row, or one of its connections.
    bool program = false;
};

struct Table {
    std::vector<CString> titles;
    std::vector<TableRow> rows;
    bool grouped = false;
};

enum class Format { Csv, Json };

// "csv" or "json", as the headless action names them; nothing for any other word.
std::optional<Format> FormatNamed(std::string_view word);
// The format a file name's extension names (".csv", ".json", any case); nothing for another.
std::optional<Format> FormatOfPath(std::string_view path);

// CSV: the titles, then a line per row. A grouped table begins each line with a column telling
// program rows from connection rows. A cell a spreadsheet would take for a formula (=, +, -, @
// first, but for a number) gets a ' in front, so that no text of the machine runs as one.
std::string AsCsv(const Table& table);
// JSON: {"columns": [...], "grouped": bool, "rows": [{"cells": [...]}, ...]}; in a grouped table
// each row also has "program": true or false.
std::string AsJson(const Table& table);
std::string AsText(const Table& table, Format format);

// Writes the text beside the path and renames it into place, so that the file is whole or left as
// it was. False with the reason when it could not be written.
bool SaveText(const std::string& path, const std::string& text, std::string& error);

}  // namespace table_export
