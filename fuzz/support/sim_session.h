// The simulated machine on a clock the harness moves, sent records as the pages fill them, and
// the shapes every answer must have.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "markup/Markup.h"
#include "service/command_table.h"
#include "service/sim_backend.h"
#include "support/invariants.h"

namespace fuzz {

struct Reply {
    int returned = 0;
    CString answer;
};

class SimSession {
public:
    // Throws service::ScenarioError for a scenario (or state file) the machine refuses.
    explicit SimSession(std::string scenario, std::string statePath = {}) {
        service::SimOptions options;
        options.scenarioText = std::move(scenario);
        options.statePath = std::move(statePath);
        options.clock = [this] { return std::chrono::milliseconds(m_now); };
        options.sleep = [](std::chrono::milliseconds) {};
        m_backend = service::CreateSimBackend(std::move(options));
    }

    void Advance(int64_t ms) { m_now += ms; }

    // A record with the fixed fields of the named command (none for a name the table lacks).
    Reply Send(std::u16string_view name, const CString& paramText = CString()) {
        CommandRecord record;
        record.CommandName = CString(name);
        if (const service::CommandInfo* info = service::FindCommand(name)) {
            record.CommandNumber = CString(info->number);
            record.CommandTag = CString(info->tag);
        }
        record.FunctionModule = CString(service::kFunctionModule);
        record.Category = CString(service::kCategory);
        record.ParamText = paramText;
        Reply reply;
        reply.returned = m_backend->Execute(record, reply.answer);
        return reply;
    }

private:
    int64_t m_now = 1'000'000;
    std::unique_ptr<service::Backend> m_backend;
};

// A failure is an error text that no page takes for XML or a state; a success answers a query
// with XML or nothing, the state with "0" or "1", an action with nothing.
inline void RequireAnswerShape(std::u16string_view name, const Reply& reply) {
    Require(HoldsOnlyCharacters(reply.answer), "an answer holds characters only");
    if (reply.returned != 0) {
        Require(reply.answer.GetLength() > 1 && reply.answer.GetAt(0) != u'<', "a failure answers an error text");
        return;
    }
    const service::CommandInfo* info = service::FindCommand(name);
    Require(info != nullptr, "only known commands succeed");
    switch (info->answer) {
    case service::AnswerKind::Document: {
        CMarkup xml;
        Require(reply.answer.IsEmpty() || xml.SetDoc(reply.answer), "a query answers XML or nothing");
        break;
    }
    case service::AnswerKind::State: Require(reply.answer == u"0" || reply.answer == u"1", "the state is 0 or 1"); break;
    case service::AnswerKind::Nothing: Require(reply.answer.IsEmpty(), "an action answers nothing on success"); break;
    case service::AnswerKind::Text: break;
    }
}

}  // namespace fuzz
