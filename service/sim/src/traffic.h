// The endpoints of the simulated machine as time moves: which are open, under which local
// endpoint, and how much traffic each carries. Everything follows from the scenario, the seed and
// the clock, so the same run gives the same lists and rates.
#pragma once

#include <string>
#include <vector>

#include "machine.h"

namespace service::sim {

struct OpenEndpoint {
    const Endpoint* endpoint = nullptr;
    size_t number = 0;     // position among the scenario's endpoints
    int64_t instance = 0;  // which connection of a cycling endpoint
    std::string local;
};

// The endpoints open at now, in scenario order. One bound to an adapter without an address is closed.
std::vector<OpenEndpoint> OpenEndpoints(const Machine& machine, Millis now);
bool IsLoopback(const OpenEndpoint& open);
// Whether a monitor on this adapter sees the endpoint's traffic.
bool MeasuredOn(const OpenEndpoint& open, const Adapter& adapter);

struct Rates {
    double downloadKBps = 0;
    double uploadKBps = 0;
};
// Mean rates of the endpoint's current connection from from to to (at least the last second).
Rates MeasureRates(const Machine& machine, const OpenEndpoint& open, Millis from, Millis to);

}  // namespace service::sim
