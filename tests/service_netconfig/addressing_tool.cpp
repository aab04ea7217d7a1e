// One addressing change in a process of its own, so that a test can kill it at any step:
//   netpages-addressing-tool STATE LEASES RESOLVER open
//   netpages-addressing-tool STATE LEASES RESOLVER dhcp ADAPTER
//   netpages-addressing-tool STATE LEASES RESOLVER fixed ADAPTER IP MASK GATEWAY PREVIOUS-IP
// Prints what opening did; exits 0, or 1 with the error on standard error.
#include <iostream>
#include <string>
#include <vector>

#include "service/addressing.h"

int main(int count, char** values) {
    const std::vector<std::string> arguments(values + 1, values + count);
    if (arguments.size() < 4) {
        std::cerr << "usage: netpages-addressing-tool STATE LEASES RESOLVER open|dhcp|fixed ...\n";
        return 2;
    }
    service::netconfig::AddressingOptions options;
    options.stateDirectory = arguments[0];
    options.leaseDirectory = arguments[1];
    options.resolverFile = arguments[2];
    try {
        service::netconfig::Addressing addressing(options);
        const std::string& command = arguments[3];
        if (command == "open") {
            std::cout << addressing.Open() << "\n";
        } else if (command == "dhcp" && arguments.size() == 5) {
            addressing.EnableDhcp(arguments[4], {});
        } else if (command == "fixed" && arguments.size() == 9) {
            addressing.StoreFixed({arguments[4], arguments[5], arguments[6], arguments[7], ""});
            addressing.ApplyStored({arguments[4], arguments[8], arguments[6], arguments[7], ""});
        } else {
            std::cerr << "unknown command\n";
            return 2;
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
