// The firewall page on the headless window system, answered by the script backend, with the
// readings the firewall tests share: rows, icons, records and the documents sent.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "page_fixture.h"
#include "pages/firewall/firewall_page.h"
#include "resources/resource_ids.h"
#include "service/script_backend.h"

// Two programs (one on a network path) and one port, as the firewall lists them.
inline const std::string kTwoProgramsOnePort =
    "<Exceptions><Apps>"
    "<Path>/opt/example/browser</Path><Scope>*</Scope><Action>Enabled</Action><Name>Browser</Name>"
    "<Path>\\\\server\\share\\tool.exe</Path><Scope>LocalSubNet</Scope><Action>Disabled</Action><Name>Tool</Name>"
    "</Apps><Ports>"
    "<Port>443</Port><Protocol>UDP</Protocol><Scope>*</Scope><Action>Enabled</Action><Name>QUIC</Name>"
    "</Ports></Exceptions>";

inline constexpr int kListId = IDC_FIREWALL_EXCEPTION_LIST;

struct RowView {
    std::string name, detail, scope;
    bool checked;
    DWORD_PTR data;
    int image;
    std::string icon;
    bool operator==(const RowView&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const RowView& row) {
    return out << "{" << row.name << " | " << row.detail << " | " << row.scope << " | checked " << row.checked
               << " | data " << row.data << " | image " << row.image << " " << row.icon << "}";
}

class FirewallPageTest : public PageFixture {
protected:
    // The page shown with these answers to its first two commands; what the start sent and
    // wrote is dropped.
    CFireWallPage& Show(const std::string& state = "1", const std::string& exceptions = kTwoProgramsOnePort) {
        Answer("WINDOWSFIREWALLISON", state);
        Answer("WINDOWSFIREWALLGETEXCEPTION", exceptions);
        CFireWallPage& page = ShowPage<CFireWallPage>();
        TakeRecords();
        TakeDebugOutput();
        return page;
    }

    // The answer to the list's next reload.
    void QueueReload(const std::string& exceptions = kTwoProgramsOnePort) {
        Answer("WINDOWSFIREWALLGETEXCEPTION", exceptions);
    }

    afx::Control& List() const { return Control(kListId); }
    int RowCount() const { return static_cast<int>(List().rows.size()); }
    std::string Cell(int row, int column) const {
        const auto& cells = List().rows.at(static_cast<size_t>(row)).cells;
        return column < static_cast<int>(cells.size()) ? ToUtf8(cells[static_cast<size_t>(column)]) : "";
    }
    std::string IconAt(int image) const {
        HICON icon = List().smallImages ? List().smallImages->GetIcon(image) : nullptr;
        return icon ? icon->source : "none";
    }
    RowView Row(int row) const {
        const afx::ListRow& r = List().rows.at(static_cast<size_t>(row));
        return {Cell(row, 0), Cell(row, 1), Cell(row, 2), r.checked, r.data, r.image, IconAt(r.image)};
    }
    std::vector<int> SelectedRows() const {
        std::vector<int> rows;
        for (size_t i = 0; i < List().rows.size(); ++i)
            if (List().rows[i].selected) rows.push_back(static_cast<int>(i));
        return rows;
    }
    bool Enabled(int id) const { return Control(id).enabled; }
    bool Checked(int id) const { return Control(id).check == BST_CHECKED; }

    // Debugger output without the trace lines of texts that fell back to the string table.
    std::vector<std::string> TakeAnswerOutput() {
        std::vector<std::string> output;
        for (const std::string& entry : TakeDebugOutput())
            if (entry.find("(语言包没有定义这个语言)") == std::string::npos) output.push_back(entry);
        return output;
    }

    // Every field but the parameter text, filled by the page's convention.
    static void ExpectConvention(const CommandRecord& record, const char* number, const char* name, const char* type) {
        EXPECT_EQ(ToUtf8(record.CommandNumber), number);
        EXPECT_EQ(ToUtf8(record.FunctionModule), "NetWorkFun");
        EXPECT_EQ(ToUtf8(record.Category), "NET");
        EXPECT_EQ(ToUtf8(record.CommandName), name);
        EXPECT_EQ(ToUtf8(record.Spare1), "");
        EXPECT_EQ(ToUtf8(record.CommandTag), std::string("FIREWALL_") + name);
        EXPECT_EQ(ToUtf8(record.TypeText), type);
        EXPECT_EQ(ToUtf8(record.Spare2), "");
        EXPECT_EQ(record.Number, 0);
    }

    // A sent document as "Root(Child=text,Child=text)"; "not XML" when it does not parse.
    static std::string Flatten(const CString& document) {
        pugi::xml_document doc;
        if (!doc.load_string(ToUtf8(document).c_str())) return "not XML";
        const pugi::xml_node root = doc.document_element();
        std::string flat = std::string(root.name()) + "(";
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
            flat += std::string(child == root.first_child() ? "" : ",") + child.name() + "=" + child.text().as_string();
        return flat + ")";
    }
};
