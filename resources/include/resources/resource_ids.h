// Names of the module's resource IDs: dialog templates, icons, bitmaps, the
// string-table entries used without a key, and every control of each template.
// The numbers are fixed: templates, string table and language files refer to them.
// Buttons 1 and 2 of the templates are the framework's IDOK and IDCANCEL, and
// controls without an ID carry -1 in the templates.
#pragma once

// Dialog templates (resources/dialogs/<id>.xml).
inline constexpr unsigned IDD_IPCONFIG = 13027;
inline constexpr unsigned IDD_NETMONITOR = 13033;
inline constexpr unsigned IDD_FIREWALL = 13028;

// Icons (resources/icons/<id>.xpm).
inline constexpr unsigned IDI_NETWORK_CONFIG = 13038;      // tab of the network configuration page
inline constexpr unsigned IDI_CONNECTION_MONITOR = 13039;  // tab of the connection monitor page
inline constexpr unsigned IDI_PROGRAM = 13040;             // program row whose file yields no icon
inline constexpr unsigned IDI_FIREWALL = 13041;            // tab of the firewall page
inline constexpr unsigned IDI_FIREWALL_ON = 13042;         // state icon: firewall on
inline constexpr unsigned IDI_FIREWALL_OFF = 13043;        // state icon: firewall off
inline constexpr unsigned IDI_PORT = 13044;                // port row
inline constexpr unsigned IDI_NETWORK_PROGRAM = 13045;     // program row on a network path

// Bitmaps (resources/bitmaps/<id>.xpm).
inline constexpr unsigned IDB_NETWORK_HEADING = 13006;   // beside the network configuration heading
inline constexpr unsigned IDB_FIREWALL_HEADING = 13007;  // beside the firewall heading
inline constexpr unsigned IDB_FIREWALL_ON = 13008;       // beside the "on" radio
inline constexpr unsigned IDB_FIREWALL_OFF = 13009;      // beside the "off" radio
inline constexpr unsigned IDB_MONITOR_HEADING = 13010;   // beside the connection monitor heading

// String table (resources/strings.xml): its range, and the format texts that are
// loaded from the table alone, without a key.
inline constexpr unsigned IDS_FIRST = 13201;
inline constexpr unsigned IDS_LAST = 13312;
inline constexpr unsigned IDS_FORMAT_INVALID_FIRST_OCTET = 13222;   // %d
inline constexpr unsigned IDS_FORMAT_CONFIRM_DELETE_PROGRAM = 13260;  // %s
inline constexpr unsigned IDS_FORMAT_CONFIRM_DELETE_PORT = 13261;     // %s

// Network configuration page (IDD_IPCONFIG).
inline constexpr unsigned IDC_IPCONFIG_HEADING = 26132;
inline constexpr unsigned IDC_IPCONFIG_ADAPTER_LABEL = 13033;
inline constexpr unsigned IDC_IPCONFIG_ADAPTER_LIST = 13029;
inline constexpr unsigned IDC_IPCONFIG_MAC_LABEL = 13034;
inline constexpr unsigned IDC_IPCONFIG_MAC_ADDRESS = 13030;
inline constexpr unsigned IDC_IPCONFIG_PROPERTIES_GROUP = 13035;
inline constexpr unsigned IDC_IPCONFIG_AUTO_IP = 13031;
inline constexpr unsigned IDC_IPCONFIG_ADDRESS_GROUP = 13038;
inline constexpr unsigned IDC_IPCONFIG_IP_ADDRESS_LABEL = 13039;
inline constexpr unsigned IDC_IPCONFIG_IP_ADDRESS = 13026;
inline constexpr unsigned IDC_IPCONFIG_SUBNET_MASK_LABEL = 13040;
inline constexpr unsigned IDC_IPCONFIG_SUBNET_MASK = 13024;
inline constexpr unsigned IDC_IPCONFIG_GATEWAY_LABEL = 13041;
inline constexpr unsigned IDC_IPCONFIG_GATEWAY = 13025;
inline constexpr unsigned IDC_IPCONFIG_DNS_GROUP = 13042;
inline constexpr unsigned IDC_IPCONFIG_AUTO_DNS = 13032;
inline constexpr unsigned IDC_IPCONFIG_PREFERRED_DNS_LABEL = 13043;
inline constexpr unsigned IDC_IPCONFIG_PREFERRED_DNS = 13036;
inline constexpr unsigned IDC_IPCONFIG_ALTERNATE_DNS_LABEL = 13044;
inline constexpr unsigned IDC_IPCONFIG_ALTERNATE_DNS = 13037;
inline constexpr unsigned IDC_IPCONFIG_CONNECTION_GROUP = 13045;
inline constexpr unsigned IDC_IPCONFIG_STATUS_LABEL = 13046;
inline constexpr unsigned IDC_IPCONFIG_STATUS = 13003;
inline constexpr unsigned IDC_IPCONFIG_DURATION_LABEL = 13047;
inline constexpr unsigned IDC_IPCONFIG_DURATION = 13004;
inline constexpr unsigned IDC_IPCONFIG_SPEED_LABEL = 13048;
inline constexpr unsigned IDC_IPCONFIG_SPEED = 13005;
inline constexpr unsigned IDC_IPCONFIG_FIREWALL_LABEL = 13049;
inline constexpr unsigned IDC_IPCONFIG_FIREWALL = 13006;
inline constexpr unsigned IDC_IPCONFIG_DHCP_GROUP = 13050;
inline constexpr unsigned IDC_IPCONFIG_DHCP_SERVER_LABEL = 13051;
inline constexpr unsigned IDC_IPCONFIG_DHCP_SERVER = 13000;
inline constexpr unsigned IDC_IPCONFIG_LEASE_OBTAINED_LABEL = 13052;
inline constexpr unsigned IDC_IPCONFIG_LEASE_OBTAINED = 13001;
inline constexpr unsigned IDC_IPCONFIG_LEASE_EXPIRES_LABEL = 13053;
inline constexpr unsigned IDC_IPCONFIG_LEASE_EXPIRES = 13002;

// Connection monitor page (IDD_NETMONITOR).
inline constexpr unsigned IDC_MONITOR_HEADING = 13056;
inline constexpr unsigned IDC_MONITOR_ADAPTER_LIST = 13034;
inline constexpr unsigned IDC_MONITOR_CONNECTION_LIST = 13035;
inline constexpr unsigned IDC_MONITOR_SHOW_LOCAL = 13031;

// Firewall page (IDD_FIREWALL).
inline constexpr unsigned IDC_FIREWALL_HEADING = 13055;
inline constexpr unsigned IDC_FIREWALL_GENERAL_GROUP = 13024;
inline constexpr unsigned IDC_FIREWALL_STATUS_ICON = 13020;
inline constexpr unsigned IDC_FIREWALL_STATUS_TEXT = 13021;
inline constexpr unsigned IDC_FIREWALL_ENABLE = 13007;
inline constexpr unsigned IDC_FIREWALL_ENABLE_NOTE = 13022;
inline constexpr unsigned IDC_FIREWALL_DISABLE = 13008;
inline constexpr unsigned IDC_FIREWALL_DISABLE_NOTE = 13023;
inline constexpr unsigned IDC_FIREWALL_EXCEPTIONS_GROUP = 13025;
inline constexpr unsigned IDC_FIREWALL_EXCEPTION_LIST = 13019;
inline constexpr unsigned IDC_FIREWALL_DELETE = 13012;
inline constexpr unsigned IDC_FIREWALL_EXCEPTIONS_OK = 13046;
inline constexpr unsigned IDC_FIREWALL_EXCEPTIONS_CANCEL = 13047;
inline constexpr unsigned IDC_FIREWALL_PROGRAM_PATH_LABEL = 13026;
inline constexpr unsigned IDC_FIREWALL_PROGRAM_PATH = 13009;
inline constexpr unsigned IDC_FIREWALL_BROWSE = 13010;
inline constexpr unsigned IDC_FIREWALL_ADD_PROGRAM = 13011;
inline constexpr unsigned IDC_FIREWALL_PORT_NAME_LABEL = 13027;
inline constexpr unsigned IDC_FIREWALL_PORT_NAME = 13015;
inline constexpr unsigned IDC_FIREWALL_PORT_NUMBER_LABEL = 13028;
inline constexpr unsigned IDC_FIREWALL_PORT_NUMBER = 13016;
inline constexpr unsigned IDC_FIREWALL_TCP = 13013;
inline constexpr unsigned IDC_FIREWALL_UDP = 13014;
inline constexpr unsigned IDC_FIREWALL_ADD_PORT = 13017;
