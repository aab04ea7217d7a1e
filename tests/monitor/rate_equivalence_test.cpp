// The page's rate update against a plain transcription of the walk it replaces (every entry
// compared with every row, rows inserted one at a time), on random lists and answers.
#include <random>

#include "markup/Markup.h"
#include "monitor_fixture.h"
#include "localization/localized_text.h"

namespace {

// A list view of its own, holding a copy of the page's rows and images.
struct ListCopy {
    // The walk changes these rows while the page changes its own, and the two are compared
    // afterwards.
    afx::Control model;
    CListCtrl list;
    CImageList icons;

    // The list works on model through the pointer given to Attach, so the two have to live
    // together. Rows are copied by value, which keeps the walk from touching the page.
    explicit ListCopy(const afx::Control& page) {
        model.kind = afx::ControlKind::ListView;
        model.columns = page.columns;
        model.rows = page.rows;
        list.Attach(&model, nullptr);
        icons.Create(14, 14, ILC_COLOR24 | ILC_MASK, 1, 1);
        // Images are added in index order, so a row's image number means the same icon in both
        // lists.
        for (int image = 0; image < page.smallImages->GetImageCount(); ++image) icons.Add(page.smallImages->GetIcon(image));
    }
};

// The comparison is with the text, not the value: "0.00" is shown blank, while "0.0" stays as it
// is.
CString ShownRate(const CString& rate) { return rate == _T("0.00") ? CString() : rate; }

// The results of the searches are not checked. When an entry lacks Down, the search runs on to the
// next entry's Down and so passes over that entry, and the page has to do the same.
void SetRates(CMarkup& xml, CListCtrl& list, int row) {
    xml.FindChildElem(_T("Up"));
    list.SetItemText(row, 5, ShownRate(xml.GetChildData()));
    xml.FindChildElem(_T("Down"));
    list.SetItemText(row, 6, ShownRate(xml.GetChildData()));
}

// Each call adds another image even if the icon is already there. The number of images is part of
// the comparison, so the page must add one in exactly the same cases.
int AddDefaultIcon(CImageList& icons) { return icons.Add(AfxLoadIcon(IDI_PROGRAM)); }

// The walk, step by step as the page's rules describe it.
void Walk(const CString& answer, CListCtrl& list, CImageList& icons) {
    CMarkup xml;
    ASSERT_TRUE(xml.SetDoc(answer));
    // Rows before tcpEnd form the TCP part and all from it on the UDP part, whatever their text.
    // With TCP, "", udp, TCP it is 2, and the last row belongs to the UDP part.
    int tcpEnd = 0;
    while (tcpEnd < list.GetItemCount() && list.GetItemText(tcpEnd, 0).Left(3).CompareNoCase(_T("UDP")) != 0) ++tcpEnd;
    if (xml.FindChildElem(_T("TCP"))) {
        xml.IntoElem();
        while (xml.FindChildElem(_T("Local"))) {
            const CString local = xml.GetChildData();
            xml.FindChildElem(_T("Remote"));
            const CString remote = xml.GetChildData();
            // The candidate is a row with the same local address that lends its icon, state and
            // path to a new row. Later rows overwrite earlier ones, so the last one found counts.
            int candidate = -1;
            bool matched = false;
            for (int row = 0; row < tcpEnd && !matched; ++row) {
                // Addresses are compared with case, so "A:1" and "a:1" are different endpoints,
                // unlike the protocol test above.
                if (list.GetItemText(row, 2) != local) continue;
                if (list.GetItemText(row, 3) == remote) {
                    SetRates(xml, list, row);
                    matched = true;
                } else {
                    candidate = row;
                }
            }
            // A row in the UDP part with the same local address takes precedence over a candidate
            // from the TCP part, because this search runs second.
            if (matched) continue;
            for (int row = tcpEnd; row < list.GetItemCount(); ++row)
                if (list.GetItemText(row, 2) == local) candidate = row;
            list.InsertItem(tcpEnd, _T("TCP"), candidate >= 0 ? list.GetItemImage(candidate) : AddDefaultIcon(icons));
            const int at = tcpEnd;
            // With tcpEnd 2 and candidate 3, the new row takes index 2 and the candidate is now at
            // 4.
            if (candidate >= at) ++candidate;  // the insert moved it down
            list.SetItemText(at, 2, local);
            list.SetItemText(at, 3, remote);
            CString state = candidate >= 0 ? list.GetItemText(candidate, 4) : CString();
            // The candidate may be a UDP row without a state, so an empty state is replaced as
            // well as a missing one.
            if (state.IsEmpty()) state = LoadLocalizedText(g_strLanguageFile, 13205, _T("IDS_MIB_TCP_STATE_ESTAB"));
            list.SetItemText(at, 4, state);
            SetRates(xml, list, at);
            list.SetItemText(at, 7, candidate >= 0 ? list.GetItemText(candidate, 7) : CString());
            // The new row joins the TCP part, so a later entry with the same addresses updates it
            // instead of adding another.
            ++tcpEnd;
        }
        xml.OutOfElem();
    }
    // The search continues behind the TCP element, so this relies on the UDP block coming second,
    // as Answer writes it.
    if (xml.FindChildElem(_T("UDP"))) {
        xml.IntoElem();
        while (xml.FindChildElem(_T("Local"))) {
            const CString local = xml.GetChildData();
            bool matched = false;
            // Without a remote address the local one decides alone, and the first matching row
            // takes the rates.
            for (int row = tcpEnd; row < list.GetItemCount() && !matched; ++row) {
                if (list.GetItemText(row, 2) != local) continue;
                SetRates(xml, list, row);
                matched = true;
            }
            if (matched) continue;
            // The UDP part has just been searched in vain, so only the TCP part can lend an icon.
            // The new row goes to the very end and leaves the candidate's index valid.
            int candidate = -1;
            for (int row = 0; row < tcpEnd; ++row)
                if (list.GetItemText(row, 2) == local) candidate = row;
            const int at = list.InsertItem(list.GetItemCount(), _T("UDP"),
                                           candidate >= 0 ? list.GetItemImage(candidate) : AddDefaultIcon(icons));
            if (candidate >= 0) {
                list.SetItemText(at, 1, list.GetItemText(candidate, 1));
                list.SetItemText(at, 7, list.GetItemText(candidate, 7));
            }
            list.SetItemText(at, 2, local);
            SetRates(xml, list, at);
        }
        xml.OutOfElem();
    }
}

// Everything random comes from one seeded generator, so the seed named in a failure message brings
// back the same rows and answer.
class Randomizer {
public:
    explicit Randomizer(unsigned seed) : m_random(seed) {}

    // The result lies between 0 and n - 1, and n must be at least 1.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    template <class T>
    const T& Pick(const std::vector<T>& items) { return items[static_cast<size_t>(Below(static_cast<int>(items.size())))]; }

    // Few distinct texts, so that endpoints repeat; odd protocols put UDP-like rows anywhere.
    afx::ListRow Row(int imageCount, int columns) {
        afx::ListRow row;
        const std::vector<std::string> protocols = {"TCP", "TCP", "TCP", "UDP", "udp", "Udpx", "", "tcp"};
        // All eight texts are drawn even when fewer columns are wanted, so the number of draws for
        // a row does not depend on the columns.
        const std::vector<std::string> cells = {Pick(protocols), Pick(m_process), Pick(m_local), Pick(m_remote),
                                                Pick(m_state), Pick(m_rate), Pick(m_rate), Pick(m_path)};
        // A row gets at least one cell, even in a list without columns.
        for (int column = 0; column < std::max(columns, 1); ++column) row.cells.push_back(FromUtf8(cells[static_cast<size_t>(column)]));
        row.image = imageCount ? Below(imageCount) : -1;
        return row;
    }

    // Entries in order; now and then one lacks an element, so the search runs into the next.
    std::string Answer() {
        std::string text = "<Rates>";
        // Each block is missing in about one answer of five, so lists also meet answers with one
        // protocol or none.
        if (Below(5)) text += Block(true);
        if (Below(5)) text += Block(false);
        return text + "</Rates>";
    }

private:
    std::string Block(bool tcp) {
        std::string text = tcp ? "<TCP>" : "<UDP>";
        // A block has 0 to 11 entries. Local and Up are present in each; Remote and Down are left
        // out about once in twenty.
        for (int entries = Below(12); entries > 0; --entries) {
            text += Element("Local", Pick(m_local));
            if (tcp && Below(20)) text += Element("Remote", Pick(m_remote));
            text += Element("Up", Pick(m_rate));
            if (Below(20)) text += Element("Down", Pick(m_rate));
        }
        return text + (tcp ? "</TCP>" : "</UDP>");
    }

    std::mt19937 m_random;
    // "a:1" is listed twice to be drawn more often, and "A:1" differs from it in case alone.
    const std::vector<std::string> m_local = {"a:1", "a:1", "b:2", "c:3", "d:4", "A:1", ""};
    const std::vector<std::string> m_remote = {"r:1", "r:2", "r:3", ""};
    const std::vector<std::string> m_state = {"ESTABLISHED", "LISTEN", ""};
    const std::vector<std::string> m_rate = {"0.00", "0.0", "1.50", "12", ""};
    const std::vector<std::string> m_process = {"p1", "p2", ""};
    const std::vector<std::string> m_path = {"/bin/p1", "/bin/p2", ""};
};

// Missing cells read as empty ones, so a short row equals a row with blank cells. The images
// follow the rows, which makes an extra or misplaced icon show up too.
std::vector<std::string> Lines(const afx::Control& list, const CImageList& icons) {
    std::vector<std::string> lines;
    for (const afx::ListRow& row : list.rows) {
        std::string line = std::to_string(row.image);
        for (size_t column = 0; column < 8; ++column)
            line += "|" + (column < row.cells.size() ? ToUtf8(row.cells[column]) : std::string());
        lines.push_back(line);
    }
    for (int image = 0; image < icons.GetImageCount(); ++image) lines.push_back("image " + icons.GetIcon(image)->source);
    return lines;
}

TEST_F(MonitorPageTest, RateUpdateMatchesTheWalkRowForRowAndCellForCell) {
    OpenPage();
    // A second icon with a source of its own lets the comparison tell the order of the images.
    const HICON other = afx::InternIcon({"test icon", {}, {}});
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Randomizer random(seed);
        afx::Control& list = List();
        CImageList& icons = *list.smallImages;
        // An index of -1 removes all images, so nothing is left over from the previous seed.
        icons.Remove(-1);
        for (int image = random.Below(4); image > 0; --image) icons.Add(image % 2 ? other : AfxLoadIcon(IDI_PROGRAM));
        // Mostly the eight columns; sometimes fewer, as before the first list arrived.
        const int columns = random.Below(6) ? 8 : random.Below(6);
        list.columns.resize(static_cast<size_t>(columns));
        list.rows.clear();
        for (int rows = random.Below(16); rows > 0; --rows) list.rows.push_back(random.Row(icons.GetImageCount(), columns));
        const std::string answer = random.Answer();

        // The copy must be taken before the page runs its update, or the walk would start from
        // rows already changed.
        ListCopy expected(list);
        // Earlier output is dropped here so that what is taken after the walk belongs to the walk
        // alone.
        TakeDebugOutput();
        Walk(FromUtf8(answer), expected.list, expected.icons);
        const std::vector<std::string> walkOutput = TakeDebugOutput();

        Answer("GETPORTLISTMONITOR", answer);
        // The timer is dispatched by hand, so the clock stands still and no list refresh can
        // replace the random rows.
        Page().DispatchTimer(1);
        std::vector<std::string> pageOutput = TakeDebugOutput();
        ASSERT_FALSE(pageOutput.empty());
        // The page first puts out the raw answer, which the walk does not. Once that is removed,
        // the remaining output must agree line by line.
        EXPECT_EQ(pageOutput.front(), answer);
        pageOutput.erase(pageOutput.begin());

        ASSERT_EQ(Lines(list, icons), Lines(expected.model, expected.icons)) << answer;
        EXPECT_EQ(pageOutput, walkOutput);
    }
}

}  // namespace
