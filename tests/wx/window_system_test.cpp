// The wx window system's timers and modal dialogs, on the probe page: timers on real time that
// go on inside a message box, message boxes of the types the pages use, answered by a click.
#include <gmock/gmock.h>

#include <optional>

#include <wx/app.h>
#include <wx/filedlg.h>

#include "afx/window_system.h"
#include "dialog_answer.h"
#include "gui_input.h"
#include "probe_sheet.h"
#include "wxui/text.h"
#include "wxui/text_wrap.h"

namespace {

using WindowSystemTest = ProbeSheetTest;

// Only an exact match counts, so "timer 7" is not found in an event such as "timer 70". The cast
// gives an int to compare with the plain literals in the expectations.
int Count(const std::vector<std::string>& events, const std::string& event) {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

TEST_F(WindowSystemTest, TimersRunOnRealTimeUntilKilled) {
    // With a 40 ms period, the three ticks waited for below take at least about 120 ms.
    Page().SetTimer(7, 40);
    EXPECT_TRUE(m_windows.TimerRunning(Page(), 7));
    ASSERT_TRUE(gui::PumpUntil([this] { return Count(Page().events, "timer 7") >= 3; }));
    // Killed inside its own handler: the tick that kills it is the last one.
    Page().onTimer = [this](UINT_PTR id) { Page().KillTimer(id); };
    ASSERT_TRUE(gui::PumpUntil([this] { return !m_windows.TimerRunning(Page(), 7); }));
    // Empties the record of the ticks up to the kill. The 200 ms that follow span five periods, so
    // a timer still running would leave events behind.
    TakeEvents();
    gui::Pump(200);
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(WindowSystemTest, AQuestionBoxHasOkCancelTheExclamationAndCancelAsDefault) {
    // Zero stands for "not answered yet": IDOK and IDCANCEL are both nonzero, so the wait below
    // ends only when MessageBox has returned.
    int answer = 0;
    Page().onPush = [&] { answer = Page().MessageBox(u"Delete it?", u"Attention", MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2); };
    // At 100 ms a tick, the 800 ms before the box is answered have room for about eight ticks; the
    // test asks for five, which leaves slack for a slow machine.
    Page().SetTimer(5, 100);
    // Must exist before the click: MessageBox does not return to the push handler until the box is
    // answered, so the answer has to come from within the box's own event loop.
    DialogAnswer person(m_windows, wxID_OK, 800);
    gui::Click(Window(ProbePage::kPush));
    ASSERT_TRUE(gui::PumpUntil([&] { return answer != 0; }));
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(person.Message(), "Delete it?");
    EXPECT_EQ(person.Caption(), "Attention");
    // The mask leaves other style bits out of the comparison, and comparing with the full set
    // demands all four flags, not just one of them.
    EXPECT_EQ(person.Style() & (wxOK | wxCANCEL | wxICON_EXCLAMATION | wxCANCEL_DEFAULT),
              wxOK | wxCANCEL | wxICON_EXCLAMATION | wxCANCEL_DEFAULT);
    EXPECT_EQ(person.FocusedButton(), wxID_CANCEL);
    // The page's timer went on while the box was open.
    EXPECT_GE(Count(TakeEvents(), "timer 5"), 5);
}

// The question after a change: its text tells the seconds left as they go, Revert (Cancel) is the
// focused default, Keep answers OK, and left alone it answers its timeout result at the end.
TEST_F(WindowSystemTest, ACountdownBoxTellsTheSecondsLeftAndAnswersItselfAtTheEnd) {
    std::vector<int> told;
    afx::MessageBoxRequest request;
    request.type = MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2;
    request.buttonLabels = {u"Keep", u"Revert"};
    request.countdownSeconds = 2;
    // Each call both supplies the text and records the number it was given, so told shows how
    // often, and with which values, the box asked.
    request.countdownText = [&told](int secondsLeft) {
        told.push_back(secondsLeft);
        CString text;
        text.Format(u"Keep these settings? %d s", secondsLeft);
        return text;
    };
    for (const bool answered : {true, false}) {
        told.clear();
        int answer = 0;
        Page().onPush = [&] { answer = afx::CurrentWindowSystem().MessageBox(request); };
        // Empty in the second round, so nothing presses a button there and only the countdown can
        // end the box.
        std::optional<DialogAnswer> person;
        if (answered) person.emplace(m_windows, wxID_OK, 200);
        gui::Click(Window(ProbePage::kPush));
        // The limit has to exceed the two seconds of the countdown, or the unanswered round would
        // fail before the box closes itself.
        ASSERT_TRUE(gui::PumpUntil([&] { return answer != 0; }, 5000)) << answered;
        if (answered) {
            EXPECT_EQ(answer, IDOK);
            EXPECT_EQ(person->FocusedButton(), wxID_CANCEL);
            EXPECT_EQ(person->ButtonLabel(wxID_OK), "Keep");
            EXPECT_EQ(person->ButtonLabel(wxID_CANCEL), "Revert");
            // The answer comes after 200 ms, before the first second is over, so only the opening
            // text was asked for.
            EXPECT_EQ(told, std::vector<int>{2});
        } else {
            EXPECT_EQ(answer, IDCANCEL) << "the countdown's end reverts";
            // 2 when the box opens and 1 a second later; the end of the countdown answers the box
            // without asking for a text with 0.
            EXPECT_EQ(told, (std::vector<int>{2, 1}));
        }
    }
}

TEST_F(WindowSystemTest, MessageBoxAnswers) {
    struct Case {
        UINT type;
        int button;
        int expected;
    };
    for (const Case& c : {Case{MB_OK, wxID_OK, IDOK}, Case{MB_OKCANCEL, wxID_CANCEL, IDCANCEL}, Case{MB_OKCANCEL, wxID_OK, IDOK}}) {
        int answer = 0;
        Page().onPush = [&] { answer = AfxMessageBox(u"Text", c.type); };
        DialogAnswer person(m_windows, c.button);
        gui::Click(Window(ProbePage::kPush));
        ASSERT_TRUE(gui::PumpUntil([&] { return answer != 0; })) << "type " << c.type;
        EXPECT_EQ(answer, c.expected) << "type " << c.type;
        EXPECT_EQ(person.Caption(), "netpages") << "a box without caption has the product's name";
        // Comparing the whole type works because no case here adds an icon or default-button flag
        // to it.
        EXPECT_EQ((person.Style() & wxCANCEL) != 0, c.type == MB_OKCANCEL);
    }
}

// The box's buttons speak the pages' language, in wx's own translation.
TEST_F(WindowSystemTest, TheButtonsOfABoxSpeakThePagesLanguage) {
    const struct { const char16_t* language; const char* ok; const char* cancel; } cases[] = {
        {u"zh_CN", "确认(O)", "取消(C)"},
        {u"en", "OK", "Cancel"},
    };
    for (const auto& c : cases) {
        afx::SetTextLanguage(c.language);
        int answer = 0;
        Page().onPush = [&] { answer = AfxMessageBox(u"Text", MB_OKCANCEL); };
        DialogAnswer person(m_windows, wxID_CANCEL);
        gui::Click(Window(ProbePage::kPush));
        ASSERT_TRUE(gui::PumpUntil([&] { return answer != 0; }));
        EXPECT_EQ(person.ButtonLabel(wxID_OK).utf8_string(), c.ok);
        EXPECT_EQ(person.ButtonLabel(wxID_CANCEL).utf8_string(), c.cancel);
    }
    // The language set in the loop outlasts it, so the tests that follow get Chinese back.
    afx::SetTextLanguage(u"zh_CN");
}

// A long text comes in lines a reader can follow, and the box shows the icon its type names.
TEST_F(WindowSystemTest, ALongMessageIsWrappedAndTheTypeChoosesTheIcon) {
    // The text has no line break of its own, so each one found in the message comes from the
    // wrapping.
    const CString text(u"IP addresses beginning with 127 are invalid because they are reserved as loopback addresses. "
                       u"Please give another valid value between 1 and 223.");
    struct Case {
        UINT type;
        long icon;
    };
    for (const Case& c : {Case{MB_OK, 0}, Case{MB_OK | MB_ICONHAND, wxICON_ERROR}, Case{MB_OK | MB_ICONQUESTION, wxICON_QUESTION},
                          Case{MB_OK | MB_ICONEXCLAMATION, wxICON_EXCLAMATION}, Case{MB_OK | MB_ICONASTERISK, wxICON_INFORMATION}}) {
        int answer = 0;
        int boxWidth = 0;
        Page().onPush = [&] { answer = AfxMessageBox(text, c.type); };
        DialogAnswer person(m_windows, wxID_OK, 100);
        // The box can be measured only while it is open, when the push handler is still waiting in
        // it. A timer keeps running there and samples the width every 20 ms until the answer at
        // 100 ms.
        wxTimer measuring;
        measuring.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (m_windows.OpenDialog() && m_windows.OpenDialog()->IsShownOnScreen()) boxWidth = m_windows.OpenDialog()->GetSize().x;
        });
        measuring.Start(20);
        gui::Click(Window(ProbePage::kPush));
        ASSERT_TRUE(gui::PumpUntil([&] { return answer != 0; })) << "type " << c.type;
        EXPECT_EQ(person.Style() & wxICON_MASK, c.icon) << "type " << c.type;
        // The '\0' turns off the escape character of wxSplit and wxJoin, so a backslash would
        // count as ordinary text. Joining the lines with blanks restores the original because each
        // break took the place of one blank.
        const wxArrayString lines = wxSplit(person.Message(), '\n', '\0');
        EXPECT_GE(lines.size(), 2u);
        EXPECT_EQ(wxJoin(lines, ' ', '\0'), wxui::ToWx(text)) << "only line breaks were added";
        EXPECT_GT(boxWidth, 0);
        EXPECT_LT(boxWidth, 600) << "the box is narrower than the sheet";
    }
}

TEST_F(WindowSystemTest, TheOpenFileDialogGivesTheChosenPathOrCancel) {
    int result = 0;
    CString path;
    Page().onPush = [&] {
        CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr);
        result = dialog.DoModal();
        path = dialog.GetPathName();
    };
    // Typing a path in the chooser opens its location field; Return takes the file.
    wxTimer typing;
    typing.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!m_windows.OpenDialog() || !m_windows.OpenDialog()->IsShownOnScreen()) return;
        // Stopped before typing, because Type and Pump let events run: another tick would enter
        // the path a second time.
        typing.Stop();
        gui::Type("/etc/hostname");
        gui::Pump(300);
        gui::Press(WXK_RETURN);
    });
    typing.Start(200);
    gui::Click(Window(ProbePage::kPush));
    ASSERT_TRUE(gui::PumpUntil([&] { return result != 0; }, 15000));
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(ToUtf8(path), "/etc/hostname");

    // Without this reset the second wait would end at once on the first dialog's IDOK. The push
    // handler stays installed and opens a new dialog.
    result = 0;
    wxTimer leaving;
    leaving.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Ticks go on trying until there was a dialog to dismiss, since the click may take a while
        // to open it.
        if (m_windows.DismissOpenDialog()) leaving.Stop();
    });
    leaving.Start(200);
    gui::Click(Window(ProbePage::kPush));
    ASSERT_TRUE(gui::PumpUntil([&] { return result != 0; }, 15000));
    EXPECT_EQ(result, IDCANCEL);
}

TEST(TextWrap, BreaksAfterBlanksAndBetweenChineseCharactersButNotBeforeClosingPunctuation) {
    // Every character is 10 px wide: a line takes five.
    const auto width = [](const wxString& line) { return static_cast<int>(line.length()) * 10; };
    // At 50 px, "ab cd" fits exactly and the blank after it becomes the break. In the fifth case
    // the first five characters would fit, but the closing quote would then begin the next line,
    // so the character before it moves down too.
    const struct {
        const char* text;
        const char* wrapped;
    } cases[] = {
        {"ab cd ef", "ab cd\nef"},
        {"abcdefgh ij", "abcdefgh\nij"},  // a word wider than a line stands alone
        {"one\ntwo", "one\ntwo"},
        {"请输入要添加的程序路径！", "请输入要添\n加的程序路\n径！"},
        {"例外“列表”上", "例外“列\n表”上"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wxui::WrapText(wxString::FromUTF8(c.text), 50, width), wxString::FromUTF8(c.wrapped)) << c.text;
}

}  // namespace
