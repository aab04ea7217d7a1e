// The hosts' command line: --help and --version on standard output with status 0, a bad command
// line on standard error with status 2 and the usage, values handed to their options.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"

namespace {

// Everything one parse can produce, gathered so that a test can check the streams, the status and
// the option handlers together.
struct Parsed {
    // Empty when the program should go on and run; otherwise the exit status to stop with.
    std::optional<int> status;
    std::string out;
    std::string err;
    std::string folder;
    bool flag = false;
};

Parsed Parse(std::vector<std::string> args) {
    Parsed parsed;
    // The handlers write into parsed by reference, so they may run only while this function is
    // active.
    host_cli::CommandLine commandLine("Does a thing.", {
        {"--folder", "DIR", "where", [&](const std::string& v) { parsed.folder = v; }},
        {"--flag", "", "a flag", [&](const std::string&) { parsed.flag = true; }},
    });
    // Stands in for argv[0]. The expected texts say just "tool", so the folder part must be
    // dropped from messages.
    args.insert(args.begin(), "/usr/bin/tool");
    std::vector<char*> argv;
    // Each pointer leads into a string owned by args, so the program name is inserted first:
    // changing the vector afterwards could invalidate them.
    for (std::string& arg : args) argv.push_back(arg.data());
    std::ostringstream out, err;
    parsed.status = commandLine.Parse(static_cast<int>(argv.size()), argv.data(), out, err);
    parsed.out = out.str();
    parsed.err = err.str();
    return parsed;
}

TEST(CommandLineTest, OptionsTakeTheirValuesAndTheProgramRuns) {
    const Parsed parsed = Parse({"--flag", "--folder", "out dir"});
    EXPECT_FALSE(parsed.status);
    EXPECT_TRUE(parsed.flag);
    EXPECT_EQ(parsed.folder, "out dir");
    EXPECT_EQ(parsed.out + parsed.err, "");
}

TEST(CommandLineTest, HelpAndVersionGoToStandardOutputAndStop) {
    // The unknown option after --help is not reported, which shows that parsing stops at --help.
    const Parsed help = Parse({"--flag", "--help", "--bogus"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // rfind with position 0 matches only at the very start, so this is a prefix test and the
    // option list may follow.
    EXPECT_EQ(help.out.rfind("usage: tool [--folder DIR] [--flag] [--help] [--version]\n\nDoes a thing.\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("  --folder DIR  where\n"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("  --flag        a flag\n"), std::string::npos) << help.out;

    const Parsed version = Parse({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("tool ") + NETPAGES_VERSION + "\n");
}

TEST(CommandLineTest, ABadCommandLineGivesTheUsageOnStandardErrorWithStatusTwo) {
    const struct {
        std::vector<std::string> args;
        std::string why;
    } cases[] = {
        {{"--bogus"}, "tool: unknown option '--bogus'\n"},
        {{"-h"}, "tool: unknown option '-h'\n"},
        {{"stray"}, "tool: unexpected argument 'stray'\n"},
        {{"--flag", "--folder"}, "tool: option '--folder' needs DIR\n"},
    };
    // The reason comes first and the usage after it, both on the error stream.
    for (const auto& c : cases) {
        const Parsed parsed = Parse(c.args);
        EXPECT_EQ(parsed.status, 2) << c.why;
        EXPECT_EQ(parsed.out, "") << c.why;
        EXPECT_EQ(parsed.err.rfind(c.why + "usage: tool ", 0), 0u) << parsed.err;
    }
}

}  // namespace
