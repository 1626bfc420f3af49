// PNG pictures are written as the pools are: into a temporary file beside the target, which
// replaces the target only once it is whole and closed.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "graphics/Zel_graphics_library.h"
#include "graphics/Zel_png.h"

namespace {

// The texts are copied in here and read again by every later write.
std::vector<Zel_png_text_type> png_texts;

int process_id() {
#ifdef _WIN32
    return ::_getpid();
#else
    return static_cast<int>(::getpid());
#endif
}

}  // namespace

void Zel_set_png_texts(const std::vector<Zel_png_text_type>& texts) {
    png_texts = texts;
}

const std::vector<Zel_png_text_type>& Zel_png_texts() {
    return png_texts;
}

bool Zel_write_back_buffer_png(const char* path) {
    const uint16_t* pixels = Zel_back_buffer_pixels();
    const int width = Zel_back_buffer_width();
    const int height = Zel_back_buffer_height();
    if (path == nullptr || pixels == nullptr || width <= 0 || height <= 0) return false;
    // The process id in the name keeps two processes that write the same target from sharing one
    // temporary file, for example "shot.png.writing-4242".
    const std::string temporary = std::string(path) + ".writing-" + std::to_string(process_id());
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = Zel_write_png_stream(file, width, height, pixels);
    // The close is checked too, because buffered bytes can still fail to reach the file when it
    // closes.
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    // The target is replaced only when the picture was wholly written and closed.
    if (written && closed) std::filesystem::rename(temporary, path, error);
    if (!(written && closed) || error) {
        // errno is saved because remove may change it. Afterwards errno holds the rename's error
        // if there was one, or else the value left by the failed write or close.
        const int kept = errno;
        std::remove(temporary.c_str());
        errno = error ? error.value() : kept;
        return false;
    }
    return true;
}
