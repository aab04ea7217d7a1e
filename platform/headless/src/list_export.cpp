#include "list_export.h"

#include "afx/control_model.h"

namespace headless {

bool ExportList(CPropertyPage& page, const std::string& path, table_export::Format format, std::string& error) {
    afx::DialogModel* dialog = page.Dialog();
    const afx::Control* list = nullptr;
    if (dialog)
        for (const auto& control : dialog->Controls())
            if (control->kind == afx::ControlKind::ListView) {
                list = control.get();
                break;
            }
    if (!list) {
        error = "the page shows no list";
        return false;
    }
    table_export::Table table;
    for (const afx::ListColumn& column : list->columns) table.titles.push_back(column.title);
    for (const afx::ListRow& row : list->rows) table.rows.push_back({row.cells, false});
    return table_export::SaveText(path, table_export::AsText(table, format), error);
}

}  // namespace headless
