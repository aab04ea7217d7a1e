// The scenario's checks for a second process, program exception or port exception, against the
// walk over every earlier element that they replace: the same first duplicate is refused, at
// the same line, with the same words.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "service/sim_backend.h"

namespace service {
namespace {

struct Element {
    enum class Kind { Process, App, Port } kind;
    std::string key;  // name, path, or number and protocol as the machine keeps them
    std::string line;
};

// The error the straightforward walk gives: the first element whose kind and key an earlier one
// has, at its line (the first line holds the root).
std::string ExpectedError(const std::vector<Element>& elements, const std::vector<int>& lines) {
    for (size_t n = 0; n < elements.size(); ++n) {
        for (size_t earlier = 0; earlier < n; ++earlier) {
            if (elements[earlier].kind != elements[n].kind || elements[earlier].key != elements[n].key) continue;
            const char* what = elements[n].kind == Element::Kind::Process ? "a second process of this name"
                               : elements[n].kind == Element::Kind::App   ? "a second exception for this program"
                                                                          : "a second exception for this port";
            return "line " + std::to_string(lines[n]) + ": " + what;
        }
    }
    return "";
}

std::string ErrorOf(const std::string& scenario) {
    try {
        SimOptions options;
        options.scenarioText = scenario;
        CreateSimBackend(std::move(options));
        return "";
    } catch (const ScenarioError& error) {
        // "scenario: line N: <element ...>: message" without the element's description.
        const std::string text = error.what();
        const size_t element = text.find(": <");
        const size_t message = text.find(">: ", element);
        if (element == std::string::npos || message == std::string::npos) return text;
        return text.substr(std::string("scenario: ").size(), element - std::string("scenario: ").size()) + ": " +
               text.substr(message + 3);
    }
}

TEST(ScenarioDuplicates, RefusedAsTheWalkOverEarlierElementsRefusesThem) {
    std::mt19937 random(7);
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<Element> processes, exceptions;
        const int count = 1 + static_cast<int>(random() % 40);
        for (int n = 0; n < count; ++n) {
            const std::string name = "p" + std::to_string(random() % (2 * count * count));
            processes.push_back({Element::Kind::Process, name, "<process name=\"" + name + "\" path=\"/bin/" + name + "\"/>"});
        }
        for (int n = 0; n < count; ++n) {
            const unsigned number = 1 + random() % (2 * count * count);
            if (random() % 2) {
                const std::string path = "/usr/bin/app" + std::to_string(number);
                exceptions.push_back({Element::Kind::App, path, "<app path=\"" + path + "\"/>"});
            } else {
                const std::string protocol = random() % 2 ? "TCP" : "UDP";
                const std::string text = (random() % 3 ? "" : "0") + std::to_string(number);  // "07" is port 7
                exceptions.push_back({Element::Kind::Port, std::to_string(number) + protocol,
                                      "<port number=\"" + text + "\" protocol=\"" + protocol + "\" name=\"n\"/>"});
            }
        }
        std::string scenario = "<scenario>\n<processes>\n";
        std::vector<Element> elements;
        std::vector<int> lines;
        int line = 3;
        for (const Element& process : processes) {
            scenario += process.line + "\n";
            elements.push_back(process);
            lines.push_back(line++);
        }
        scenario += "</processes>\n<firewall>\n";
        line += 2;
        for (const Element& exception : exceptions) {
            scenario += exception.line + "\n";
            elements.push_back(exception);
            lines.push_back(line++);
        }
        scenario += "</firewall>\n</scenario>\n";
        const std::string expected = ExpectedError(elements, lines);
        refused += !expected.empty();
        ASSERT_EQ(ErrorOf(scenario), expected) << scenario;
    }
    EXPECT_GT(refused, 50) << "too few scenarios with a duplicate to compare";
    EXPECT_LT(refused, 250) << "too few scenarios without one";
}

}  // namespace
}  // namespace service
