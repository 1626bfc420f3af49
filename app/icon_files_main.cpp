// brinemere-icon-files: a build step, not an installed program. Writes the program's icon in
// every form the installed programs need into one folder: brinemere-N.png for each size the
// desktop asks of an application icon, brinemere.svg, and brinemere.ico for the Windows
// programs' resources.
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/Zel_icon.h"

namespace {

constexpr int PNG_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
const std::vector<int> ICO_SIZES = {16, 24, 32, 48, 64, 256};

bool write_file(const std::string& name, const void* bytes, size_t size) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: brinemere-icon-files FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    bool written = true;
    for (int size : PNG_SIZES) {
        const std::vector<uint8_t> png = Zel_icon_png(size);
        written = written &&
                  write_file(folder + "/brinemere-" + std::to_string(size) + ".png", png.data(), png.size());
    }
    const std::string svg = Zel_icon_svg();
    written = written && write_file(folder + "/brinemere.svg", svg.data(), svg.size());
    const std::vector<uint8_t> ico = Zel_icon_ico(ICO_SIZES);
    written = written && write_file(folder + "/brinemere.ico", ico.data(), ico.size());
    if (!written) {
        std::fprintf(stderr, "brinemere-icon-files: cannot write the icons into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
