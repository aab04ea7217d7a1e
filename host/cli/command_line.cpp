/*
 * Walks the arguments once from left to right, handing each option's value to its callback and
 * stopping at the first --help, --version or mistake. Callbacks that have already run are not
 * undone when a later argument is refused. Parse first settles the program name, which the usage
 * and error texts need, so Usage before Parse shows none.
 */
#include "command_line.h"

#include <algorithm>
#include <ostream>

namespace host_cli {
namespace {

const char* const kVersion = NETPAGES_VERSION;

std::string Synopsis(const Option& option) { return option.value.empty() ? option.name : option.name + " " + option.value; }

}  // namespace

std::string ProgramName(const char* argv0) {
    // A null or empty argv[0] gives "netpages"; "/usr/bin/tool" gives "tool".
    const std::string path = argv0 && *argv0 ? argv0 : "netpages";
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

CommandLine::CommandLine(std::string summary, std::vector<Option> options)
    : m_summary(std::move(summary)), m_options(std::move(options)) {
    // These two have no callback: they are listed in the usage, while Parse handles them itself
    // before it calls Find.
    m_options.push_back({"--help", "", "show this help and exit", nullptr});
    m_options.push_back({"--version", "", "show the version and exit", nullptr});
}

std::string CommandLine::Usage() const {
    std::string usage = "usage: " + m_program;
    for (const Option& option : m_options) usage += " [" + Synopsis(option) + "]";
    return usage + "\n";
}

std::optional<int> CommandLine::Parse(int argc, char** argv, std::ostream& out, std::ostream& err) {
    m_program = ProgramName(argc > 0 ? argv[0] : nullptr);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            out << Usage() << '\n' << m_summary << "\n\n";
            size_t width = 0;
            // The help column starts two spaces after the widest synopsis: with "--host
            // [USER@]MACHINE" (21 characters) the widest, "--screenshots DIR" (17) is followed by
            // 6 spaces.
            for (const Option& option : m_options) width = std::max(width, Synopsis(option).size());
            for (const Option& option : m_options)
                out << "  " << Synopsis(option) << std::string(width - Synopsis(option).size() + 2, ' ') << option.help << '\n';
            return 0;
        }
        if (arg == "--version") {
            out << m_program << ' ' << kVersion << '\n';
            return 0;
        }
        const Option* option = Find(arg);
        if (!option) return Refuse((arg.starts_with('-') ? "unknown option '" : "unexpected argument '") + arg + "'", err);
        if (option->value.empty()) {
            option->take("");
            continue;
        }
        if (i + 1 >= argc) return Refuse("option '" + arg + "' needs " + option->value, err);
        // The next argument is the value whatever it looks like, so "--module --help" takes
        // "--help" as the path. Advancing i keeps it from being read as an option.
        const std::string value = argv[++i];
        if (value.empty() && option->empty == EmptyValue::Refused)
            return Refuse("option '" + arg + "' needs " + option->value + ", not an empty text", err);
        option->take(value);
    }
    return std::nullopt;
}

const Option* CommandLine::Find(const std::string& name) const {
    const auto found = std::find_if(m_options.begin(), m_options.end(), [&](const Option& o) { return o.name == name; });
    return found == m_options.end() || !found->take ? nullptr : &*found;
}

std::optional<int> CommandLine::Refuse(const std::string& why, std::ostream& err) const {
    err << m_program << ": " << why << '\n' << Usage() << "Try '" << m_program << " --help' for more.\n";
    return 2;
}

}  // namespace host_cli
