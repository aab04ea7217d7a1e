// A backend that only counts how often the service was opened and closed.
#pragma once

#include "service/backend.h"

struct ServiceCounts {
    int opened = 0;
    int closed = 0;
    int commands = 0;
};

class CountingBackend : public service::Backend {
public:
    explicit CountingBackend(ServiceCounts& counts) : m_counts(counts) {}
    bool Open() override { return ++m_counts.opened > 0; }
    void Close() override { ++m_counts.closed; }
    int Execute(const CommandRecord&, CString&) override { return ++m_counts.commands, 0; }

private:
    ServiceCounts& m_counts;
};
