// The event table: each page maps (message, notification code, control ID) to a member handler
// with the message-map macros, as the framework does.
#pragma once

#include <cstddef>
#include <iterator>

#include "afx/types.h"

// The macros here build one static table of entries per class, each pairing a message, code and
// control ID with a function that casts the target back to the class and calls its member.
// GetEventTable is virtual and yields the table of the object's own class, from which the base
// pointers lead to the inherited ones. An EventArgs carries one event to the handler, and each
// macro passes on only the fields its kind of member takes.
class CCmdTarget;

struct NMHDR {
    void* hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};

// NM_CLICK of a list view: the row and the click point in the list's client coordinates.
struct NMITEMACTIVATE {
    // Stays the first member: ON_NOTIFY hands the member function only an NMHDR pointer, which it
    // casts back to the whole structure.
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    CPoint ptAction;
};

// LVN_KEYDOWN: a key pressed while the list has the focus.
struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};

// IPN_FIELDCHANGED: the handler may replace iValue; the control then shows the replacement.
struct NMIPADDRESS {
    NMHDR hdr;
    int iField = 0;
    int iValue = 0;
};

namespace afx {

struct EventArgs {
    UINT message = 0;
    UINT code = 0;
    UINT id = 0;
    NMHDR* header = nullptr;
    LRESULT* result = nullptr;
    UINT_PTR timerId = 0;
};

using EventHandler = void (*)(CCmdTarget* target, const EventArgs& args);

struct EventEntry {
    UINT message;
    UINT code;
    UINT id;
    EventHandler handler;  // null ends a table
};

struct EventTable {
    const EventTable* base;
    const EventEntry* entries;
};

}  // namespace afx

// Leaves the class in its protected section, so members declared after it need their own access
// specifier.
#define DECLARE_MESSAGE_MAP()                                    \
public:                                                          \
    static const afx::EventTable* GetThisEventTable();           \
                                                                 \
protected:                                                       \
    const afx::EventTable* GetEventTable() const override;

// Ends inside an open array initializer, so only entry macros may stand between it and
// END_MESSAGE_MAP. They rely on the ThisClass alias set here.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const afx::EventTable* theClass::GetEventTable() const { return GetThisEventTable(); } \
    const afx::EventTable* theClass::GetThisEventTable() {                            \
        using ThisClass = theClass;                                                   \
        using TheBaseClass = baseClass;                                               \
        static const afx::EventEntry entries[] = {

// The null handler closes the array, as the table stores no length.
#define END_MESSAGE_MAP()                                                              \
    {0, 0, 0, nullptr}};                                                               \
    static const afx::EventTable table{TheBaseClass::GetThisEventTable(), entries};   \
    return &table;                                                                     \
    }

// The lambda captures nothing, which lets it convert to the plain EventHandler pointer. An ID of
// -1 is stored as the largest UINT.
#define AFX_COMMAND_ENTRY(notifyCode, controlId, memberFn)                                 \
    {WM_COMMAND, static_cast<UINT>(notifyCode), static_cast<UINT>(controlId),              \
     [](CCmdTarget* target, const afx::EventArgs&) { (static_cast<ThisClass*>(target)->*(memberFn))(); }},

#define ON_BN_CLICKED(id, memberFn) AFX_COMMAND_ENTRY(BN_CLICKED, id, memberFn)
#define ON_CBN_SELCHANGE(id, memberFn) AFX_COMMAND_ENTRY(CBN_SELCHANGE, id, memberFn)
#define ON_EN_KILLFOCUS(id, memberFn) AFX_COMMAND_ENTRY(EN_KILLFOCUS, id, memberFn)

#define ON_NOTIFY(notifyCode, controlId, memberFn)                                               \
    {WM_NOTIFY, static_cast<UINT>(notifyCode), static_cast<UINT>(controlId),                     \
     [](CCmdTarget* target, const afx::EventArgs& args) {                                        \
         (static_cast<ThisClass*>(target)->*(memberFn))(args.header, args.result);               \
     }},

// The entry names no timer; OnTimer tells timers apart by the ID it receives.
#define ON_WM_TIMER()                                                                            \
    {WM_TIMER, 0, 0, [](CCmdTarget* target, const afx::EventArgs& args) {                        \
         static_cast<ThisClass*>(target)->OnTimer(args.timerId);                                 \
     }},
