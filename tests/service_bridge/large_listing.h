// The endpoint listing of a busy machine, shaped as the linux backend writes it, for answers
// larger than a frame: owners named and placed outside ASCII (one character of two UTF-16 units
// among them), so that the parts of such an answer are cut beside every kind of character.
#pragma once

#include <cstddef>
#include <string>

namespace bridge_test {

// About 215 UTF-16 units a socket, as the linux backend writes them: 100,000 sockets make 41 MiB
// of text, 21.7 MB in UTF-8.
inline constexpr size_t kBusyMachineSockets = 100000;

inline std::u16string LargeListing(size_t sockets) {
    const auto number = [](size_t value) {
        const std::string digits = std::to_string(value);
        return std::u16string(digits.begin(), digits.end());
    };
    std::u16string text = u"<PortList>\n  <TCP>\n";
    for (size_t i = 0; i < sockets; ++i) {
        const bool far = i % 3 == 0;
        text += u"    <Local>192.0.2." + number(i % 250 + 1) + u":" + number(1024 + i % 60000) + u"</Local>\n";
        text += u"    <Remote>" + (far ? u"198.51.100." + number(i % 200 + 1) + u":443" : std::u16string(u"0.0.0.0:0")) +
                u"</Remote>\n";
        text += i % 7 == 0 ? u"    <Process>服务 &amp; 𝄞</Process>\n    <ProPath>/opt/乐谱/𝄞/bin/server</ProPath>\n"
                           : u"    <Process>worker-daemon-" + number(i % 40) + u"</Process>\n    <ProPath>/usr/lib/x86_64-linux-gnu/application-server/bin/worker</ProPath>\n";
        text += far ? u"    <Status>ESTABLISHED</Status>\n" : u"    <Status>LISTENING</Status>\n";
    }
    return text + u"  </TCP>\n  <UDP />\n</PortList>\n";
}

}  // namespace bridge_test
