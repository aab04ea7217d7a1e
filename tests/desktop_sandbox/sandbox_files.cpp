/*
 * Builds the configuration texts for the private bus, NetworkManager and polkit as strings,
 * without touching the disk. DesktopSandbox::LayOut writes them out before any daemon starts. The
 * user names in the polkit rules come from the constants in desktop_sandbox.h, so the rules and
 * the users that tests run as stay in step.
 */
#include "sandbox_files.h"

#include "desktop_sandbox.h"

namespace netpages_test {

// In a bus policy the last matching rule wins. The default policy first denies owning names and
// calling methods, and the included folders at the end then open what each installed service
// needs, so they must stay after it.
std::string SandboxBusConfig() {
    return R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <auth>EXTERNAL</auth>
  <listen>unix:path=/run/dbus/system_bus_socket</listen>
  <policy context="default">
    <allow user="*"/>
    <deny own="*"/>
    <deny send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_requested_reply="true" send_type="method_return"/>
    <allow send_requested_reply="true" send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow receive_type="signal"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus.Introspectable"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus.Properties"/>
    <deny send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus" send_member="UpdateActivationEnvironment"/>
  </policy>
  <policy user="root">
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus.Monitoring"/>
    <allow own="org.freedesktop.resolve1"/>
  </policy>
  <policy context="default">
    <allow send_destination="org.freedesktop.resolve1"/>
  </policy>
  <includedir>/usr/share/dbus-1/system.d</includedir>
  <includedir>/etc/dbus-1/system.d</includedir>
</busconfig>
)";
}

std::string SandboxNetworkManagerConfig(const std::vector<std::string>& managedInterfaces) {
    // For "npc0" this gives "*,except:interface-name:npc0": everything is unmanaged but the
    // exceptions. An empty list leaves "*", and no interface is managed.
    std::string unmanaged = "*";
    for (const std::string& name : managedInterfaces) unmanaged += ",except:interface-name:" + name;
    return "[main]\nplugins=keyfile\nno-auto-default=*\ndhcp=internal\ndns=default\nrc-manager=unmanaged\n"
           "auth-polkit=true\n\n[keyfile]\nunmanaged-devices=" +
           unmanaged + "\n\n[connectivity]\nenabled=false\n";
}

std::string SandboxPolkitRules() {
    // The raw string is interrupted at each user name to insert it between the script's quotes.
    // Actions outside the three groups return NOT_HANDLED first, so polkit decides them as usual,
    // for these users too.
    return std::string(R"(polkit.addRule(function(action, subject) {
    var ours = action.id.indexOf("org.freedesktop.NetworkManager.") == 0 ||
               action.id.indexOf("org.fedoraproject.FirewallD1.") == 0 || action.id == "org.netpages.bridge";
    if (!ours) return polkit.Result.NOT_HANDLED;
    if (subject.user == ")") + kGrantedUser.name + R"(") return polkit.Result.YES;
    if (subject.user == ")" + kDeniedUser.name + R"(")
        return action.id == "org.fedoraproject.FirewallD1.info" || action.id == "org.fedoraproject.FirewallD1.config.info"
                   ? polkit.Result.YES : polkit.Result.NO;
    if (subject.user == ")" + kNoCheckpointUser.name + R"(")
        return action.id == "org.freedesktop.NetworkManager.checkpoint-rollback" ? polkit.Result.NO : polkit.Result.YES;
    return polkit.Result.NOT_HANDLED;
});
)";
}

}  // namespace netpages_test
