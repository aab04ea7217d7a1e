// The simulated firewall: the switch and the program and port exceptions in the order they were
// added. Every change goes through a method, which logs how to undo it while a log is open, so
// that a refused command is put back without copying a list that may hold many exceptions.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace service::sim {

struct AppException {
    std::string path;
    std::string name;
    std::string scope = "*";
    bool enabled = true;
};

struct PortException {
    int port = 0;
    std::string protocol;  // "TCP" or "UDP"
    std::string name;
    std::string scope = "*";
    bool enabled = true;
};

class Firewall {
public:
    bool On() const { return m_on; }
    const std::vector<AppException>& Apps() const { return m_apps; }
    const std::vector<PortException>& Ports() const { return m_ports; }

    void SetOn(bool on);
    void AddApp(AppException app);
    void RemoveApp(size_t position);
    void EnableApp(size_t position, bool enabled);
    void AddPort(PortException port);
    void RemovePort(size_t position);
    void EnablePort(size_t position, bool enabled);

    // Logs the changes from here on; Keep forgets them, Undo undoes them, the last first.
    void OpenLog();
    void Keep();
    void Undo();

private:
    // The changes of either list of exceptions.
    template <typename Exception>
    using ExceptionList = std::vector<Exception> Firewall::*;
    template <typename Exception>
    void Add(ExceptionList<Exception> list, Exception exception);
    template <typename Exception>
    void Remove(ExceptionList<Exception> list, size_t position);
    template <typename Exception>
    void Enable(ExceptionList<Exception> list, size_t position, bool enabled);

    void Log(std::function<void(Firewall&)> undo);

    bool m_on = true;
    std::vector<AppException> m_apps;
    std::vector<PortException> m_ports;
    bool m_logging = false;
    std::vector<std::function<void(Firewall&)>> m_log;
};

}  // namespace service::sim
