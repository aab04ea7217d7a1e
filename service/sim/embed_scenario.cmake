# Writes the scenario file INPUT as a C++ string into OUTPUT (cmake -P).
file(READ ${INPUT} content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${content}")
file(WRITE ${OUTPUT}
"// Generated from ${INPUT}; edit that file.
#include <string_view>

#include \"service/sim_backend.h\"

namespace service {
namespace {
constexpr char kDefaultScenario[] = {${bytes} 0};
}  // namespace

std::string_view DefaultScenarioText() { return {kDefaultScenario, sizeof kDefaultScenario - 1}; }

}  // namespace service
")
