// The system resolver's file while adapters have name servers of their own. The servers are
// written into it; the file as it was before the first such write is kept beside the backend's
// state and put back, byte for byte, when no adapter has servers of its own any more.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace service::netconfig {

class ResolverFile {
public:
    ResolverFile(std::filesystem::path file, std::filesystem::path keptOriginal);

    // Makes servers the resolver's name servers, in this order; the other lines of the original
    // (search, options) stay. An empty list puts the original back. A resolver file that is a
    // symbolic link belongs to another program (a resolver daemon) and is refused. Throws
    // CommandError.
    void Write(const std::vector<uint32_t>& servers) const;

private:
    std::filesystem::path m_file;
    std::filesystem::path m_keptOriginal;
};

}  // namespace service::netconfig
