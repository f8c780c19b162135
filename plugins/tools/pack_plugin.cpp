// Packs an interpreter script into a plug-in file (.qzp) that the program loads at start:
//   offset 0: C, length of the zlib stream (4 bytes, unsigned, little-endian)
//   offset 4: U, length of the script (4 bytes, unsigned, little-endian)
//   offset 8: the zlib stream (RFC 1950) of the script
//
//   qz_pack_plugin script.tcl plugin.qzp
//
// The script's bytes are stored as they are (write the script in UTF-8). The file is written
// beside the target and renamed over it, so a failed run never leaves half a plug-in.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void putLittleEndian(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: qz_pack_plugin SCRIPT OUTPUT.qzp\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "qz_pack_plugin: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::vector<Bytef> stream(size);
    if (compress2(stream.data(), &size, reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        std::cerr << "qz_pack_plugin: compression failed\n";
        return 1;
    }
    std::string out;
    putLittleEndian(out, static_cast<std::uint32_t>(size));
    putLittleEndian(out, static_cast<std::uint32_t>(text.size()));
    out.append(reinterpret_cast<const char*>(stream.data()), size);

    const std::string temporary = std::string(argv[2]) + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
        if (!file) {
            std::cerr << "qz_pack_plugin: cannot write " << temporary << "\n";
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[2]) != 0) {
        std::perror("qz_pack_plugin");
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
