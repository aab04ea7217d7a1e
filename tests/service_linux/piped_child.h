// A child process of a test, told what to do through one pipe and answering through another.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string_view>

namespace netpages_test {

class PipedChild {
public:
    // run gets the child's ends of the pipes, commands to read and answers to write, and never
    // returns.
    explicit PipedChild(const std::function<void(int commands, int answers)>& run);
    ~PipedChild();  // ends the child
    PipedChild(const PipedChild&) = delete;
    PipedChild& operator=(const PipedChild&) = delete;

    pid_t Pid() const { return m_pid; }
    int Commands() const { return m_commands; }  // the test's ends
    int Answers() const { return m_answers; }

    void End();
    // Waits (at most 10 s) until the child runs a program whose path ends with suffix.
    bool AwaitProgram(std::string_view suffix) const;

private:
    pid_t m_pid = -1;
    int m_commands = -1;
    int m_answers = -1;
};

}  // namespace netpages_test
