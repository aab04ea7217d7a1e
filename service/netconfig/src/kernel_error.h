// A refusal of the kernel: its error number and the text it gave (the extended acknowledgement's
// message where the kernel sends one, else the error number's text).
#pragma once

#include <stdexcept>
#include <string>

namespace service::netconfig {

class KernelError : public std::runtime_error {
public:
    KernelError(int code, const std::string& text) : std::runtime_error(text), m_code(code) {}
    int Code() const { return m_code; }

private:
    int m_code;
};

}  // namespace service::netconfig
