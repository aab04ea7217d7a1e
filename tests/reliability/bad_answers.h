// Answers that are not what a page expects, and what the tables of bad answers share: a row names
// the answer and the outcome (the message shown, what the debugger output gets, what the page
// shows), the fixture checks all three and then that the page still works.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "page_fixture.h"

namespace bad_answers {

inline constexpr size_t kTenMegabytes = 10 * 1024 * 1024;

inline std::string Element(const std::string& name, const std::string& text) {
    return "<" + name + ">" + text + "</" + name + ">";
}

// An element holding text of 10 MB.
inline std::string Huge(const std::string& name) { return Element(name, std::string(kTenMegabytes, 'x')); }

// One element nested 300 levels deep: past the navigator's bound, so the answer is refused whole.
inline std::string Deep(const std::string& name) {
    std::string open, close;
    for (int i = 0; i < 300; ++i) open += "<" + name + ">", close += "</" + name + ">";
    return open + close;
}

// Markup that must show as text, control characters and a name of 10,000 characters.
inline const std::string kMarkupText = "&lt;b&gt;&amp;&#x9;\x01";
inline const std::string kMarkupShown = "<b>&\t\x01";
inline const std::string kLongName(10000, 'n');

// The debugger output a row expects: nothing, or writes each holding this text. The trace lines
// of texts taken from the string table and the network page's "UpdateDHCPInfo" line are left out.
struct Output {
    std::string holds;
    size_t writes = 1;
};

struct Row {
    const char* what;
    std::string command;
    std::string answer;
    int messageId = 0;   // the string-table text shown in a message box; 0: none
    Output output;
    int control = 0;     // the control whose text the row looks at; 0: what the page's Shows() tells
    std::string shows;
};

inline std::string MessageText(int id) {
    CString text;
    afx::LoadStringResource(static_cast<UINT>(id), text);
    return ToUtf8(text);
}

class BadAnswerTest : public PageFixture, public ::testing::WithParamInterface<Row> {
protected:
    // The outcome of the row: the message, the output and the text shown.
    void ExpectOutcome() {
        const Row& row = GetParam();
        std::vector<std::string> messages;
        if (row.messageId) messages.push_back(MessageText(row.messageId));
        EXPECT_EQ(TakeMessageBoxes(), messages);
        const std::vector<std::string> output = AnswerOutput();
        EXPECT_EQ(output.size(), row.output.holds.empty() ? 0 : row.output.writes);
        for (const std::string& entry : output)
            EXPECT_NE(entry.find(row.output.holds), std::string::npos) << entry.substr(0, 200);
        EXPECT_EQ(row.control ? Text(row.control) : Shows(), row.shows);
    }

    // What the page shows of a row that names no control.
    virtual std::string Shows() const { return {}; }

    // Message boxes are answered as they come; the queue holds one answer per box of the row.
    void ExpectRowMessage() {
        if (GetParam().messageId) ExpectMessageBox();
    }

private:
    std::vector<std::string> AnswerOutput() {
        std::vector<std::string> kept;
        for (const std::string& entry : TakeDebugOutput()) {
            const bool trace = entry.find("(语言包没有定义这个语言)") != std::string::npos ||
                               entry.find("UpdateDHCPInfo") != std::string::npos;
            if (!trace && std::find(m_goodOutput.begin(), m_goodOutput.end(), entry) == m_goodOutput.end())
                kept.push_back(entry);
        }
        return kept;
    }

protected:
    // Good answers the page writes to the debugger output as a matter of course.
    std::vector<std::string> m_goodOutput;
};

inline std::string RowName(const ::testing::TestParamInfo<Row>& info) { return info.param.what; }
inline void PrintTo(const Row& row, std::ostream* out) { *out << row.what; }

}  // namespace bad_answers
