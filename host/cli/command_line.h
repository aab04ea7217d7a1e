// A host's command line: named options, each a flag or taking one value; --help writes the usage
// and the options to standard output, --version the program and version, and anything else
// that is not an option gets the usage on standard error.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace host_cli {

// Whether an option's value may be an empty text. Where an empty value would mean the option's
// absence (an unset variable in a script), it is refused instead.
enum class EmptyValue { Taken, Refused };

struct Option {
    std::string name;      // "--screenshots"
    std::string value;     // what it takes, e.g. "DIR"; empty for a flag
    std::string help;      // one line for --help
    std::function<void(const std::string&)> take;  // gets the value (empty for a flag)
    EmptyValue empty = EmptyValue::Taken;
};

class CommandLine {
public:
    // summary: the one line --help starts with, after the usage.
    CommandLine(std::string summary, std::vector<Option> options);

    // Takes the options in order. An exit status when the program should stop here (0 after
    // --help or --version, 2 after a bad command line); nothing when it should run. The program's
    // name in what it writes is the name it was started under.
    std::optional<int> Parse(int argc, char** argv, std::ostream& out, std::ostream& err);
    std::string Usage() const;
    const std::string& Program() const { return m_program; }

private:
    const Option* Find(const std::string& name) const;
    std::optional<int> Refuse(const std::string& why, std::ostream& err) const;

    std::string m_summary;
    std::vector<Option> m_options;
    std::string m_program;
};

// The name a program was started under, without its folder.
std::string ProgramName(const char* argv0);

}  // namespace host_cli
