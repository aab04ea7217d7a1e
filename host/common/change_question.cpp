/*
 * Turns the host's settings into a rule for which changes are followed by a keep-or-revert
 * question, and asks it in a message box with a countdown. InstallChangeQuestion copies the policy
 * and the texts loaded at that moment into two callbacks: one gives the seconds for a kind of
 * change, the other shows the box and tells whether to keep. New settings or another language
 * therefore count only after the policy is read and installed again.
 */
#include "change_question.h"

#include <charconv>
#include <cstdlib>
#include <string>

#include "base/debug_output.h"
#include "afx/window_system.h"
#include "host_setting.h"
#include "language/LanguageLibrary.h"
#include "localization/language_setting.h"
#include "service/change_confirmation.h"

namespace {

constexpr int kFewestSeconds = 5;
constexpr int kMostSeconds = 300;

void Note(const std::string& text) { OutputDebugString(FromUtf8("netpages: " + text + "\n")); }

// The match is exact, including case: "All" is noted as unusable and gives Network, while an unset
// value gives it silently.
ConfirmedChanges ReadChanges(const std::string& text) {
    if (text.empty() || text == "network") return ConfirmedChanges::Network;
    if (text == "all") return ConfirmedChanges::All;
    if (text == "never") return ConfirmedChanges::Never;
    Note("the setting ConfirmChanges=" + text + " is none of network, all, never; network is taken");
    return ConfirmedChanges::Network;
}

int ReadSeconds(const std::string& text, int fallback) {
    if (text.empty()) return fallback;
    int seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be the number: "20s" stops at the "s", and 4 and 301 miss the range, so
    // all three give the fallback.
    if (error == std::errc() && end == text.data() + text.size() && seconds >= kFewestSeconds && seconds <= kMostSeconds)
        return seconds;
    Note("the setting ConfirmSeconds=" + text + " is no number of seconds from 5 to 300; " + std::to_string(fallback) +
         " is taken");
    return fallback;
}

struct QuestionTexts {
    CString question;  // with %d for the seconds left
    CString keep;
    CString revert;
};

CString Text(const CString& languageFile, const char16_t* key, const char16_t* chinese) {
    // A key the language file gives no text for falls back to the built-in Chinese alone.
    const CString text = ReadDataFromXml(languageFile, CString(key));
    return text.IsEmpty() ? CString(chinese) : text;
}

QuestionTexts LoadQuestionTexts() {
    const CString file = PagesLanguageFile();
    return {Text(file, u"IDS_KEEPSETTINGSMSG", u"要保留这些设置吗？如不确认，%d 秒后将恢复原来的设置。"),
            Text(file, u"IDS_KEEPSETTINGSKEEP", u"保留"), Text(file, u"IDS_KEEPSETTINGSREVERT", u"恢复")};
}

bool AskToKeep(const QuestionTexts& texts, const service::ChangeQuestion& question) {
    afx::MessageBoxRequest request;
    // Keep is OK, Revert Cancel and the default: only a deliberate press keeps.
    request.type = MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2;
    request.buttonLabels = {texts.keep, texts.revert};
    request.countdownSeconds = question.seconds;
    // Running out of time counts as Cancel, so an unanswered question returns false just as Revert
    // does.
    request.timeoutResult = IDCANCEL;
    request.countdownText = [&](int secondsLeft) {
        // The full count is not reported, only the seconds after it: from 20, the first call to
        // stillAsking carries 19. The lambda holds the texts and the question by reference, so it
        // is valid only while MessageBox runs.
        if (secondsLeft < question.seconds) question.stillAsking(secondsLeft);
        CString text;
        text.Format(texts.question, secondsLeft);
        return text;
    };
    return afx::CurrentWindowSystem().MessageBox(request) == IDOK;
}

}  // namespace

ConfirmPolicy ReadConfirmPolicy() {
    ConfirmPolicy policy;
    policy.changes = ReadChanges(host_cli::HostSetting(u"ConfirmChanges"));
    policy.seconds = ReadSeconds(host_cli::HostSetting(u"ConfirmSeconds"), policy.seconds);
    const char* remote = std::getenv("NETPAGES_REMOTE");
    policy.otherMachine = remote && *remote;
    return policy;
}

int ConfirmSecondsFor(const ConfirmPolicy& policy, service::ChangeKind kind) {
    switch (policy.changes) {
        case ConfirmedChanges::Never: return 0;
        case ConfirmedChanges::All: return policy.seconds;
        case ConfirmedChanges::Network:
            // With the Network choice, a change other than addressing is asked about only when the
            // pages show another machine; on this one it gives 0.
            return kind == service::ChangeKind::Addressing || policy.otherMachine ? policy.seconds : 0;
    }
    return 0;
}

void InstallChangeQuestion(const ConfirmPolicy& policy) {
    service::ChangeConfirmation confirmation;
    confirmation.secondsFor = [policy](service::ChangeKind kind) { return ConfirmSecondsFor(policy, kind); };
    confirmation.keep = [texts = LoadQuestionTexts()](const service::ChangeQuestion& question) {
        return AskToKeep(texts, question);
    };
    service::InstallChangeConfirmation(std::move(confirmation));
}

// An empty confirmation replaces the callbacks, so the service no longer reaches the window system
// through them.
void UninstallChangeQuestion() { service::InstallChangeConfirmation({}); }
