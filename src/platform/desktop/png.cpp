// PNG encoding through libpng, into memory, then one write of the file.
#include "desktop/png.h"

#include <png.h>

#include <csetjmp>
#include <fstream>

namespace desktop {

namespace {

// Turns 8-bit RGB or RGBA pixels into PNG bytes in memory and optionally saves them. EncodePng
// checks the input and owns libpng's structures and the output vector, Encode drives the library,
// and libpng hands finished bytes to this callback, which finds the vector through the io pointer
// set in Encode. WritePng opens the file only once encoding has succeeded, so a failed encode
// leaves an existing file untouched.
void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Memory needs no flush, but passing null would make libpng fall back on its own flush for stdio
// files.
void NoFlush(png_structp) {}

// libpng reports a fault by jumping back here; nothing in this frame needs destroying, so the
// jump is safe. The rows are only read.
bool Encode(png_structp png, png_infop info, int width, int height, int channels, const uint8_t* pixels,
            std::vector<uint8_t>* out) {
    // Has to come before the other libpng calls here, since a fault in them jumps to this point.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // No row filter and the lowest compression level trade a larger file for faster encoding.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    // Rows are tightly packed from the top down, without padding: 100 RGB pixels take 300 bytes.
    const size_t rowBytes = static_cast<size_t>(width) * channels;
    for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(pixels + y * rowBytes));
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<uint8_t> EncodePng(int width, int height, int channels, const uint8_t* pixels) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || !pixels) return {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> out;
    const bool ok = info && Encode(png, info, width, height, channels, pixels, &out);
    // Runs on success and failure alike; info is null when its creation failed.
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // A fault midway can leave part of a picture behind, and callers take an empty result as the
    // sign of failure.
    if (!ok) out.clear();
    return out;
}

bool WritePng(const std::filesystem::path& file, int width, int height, int channels, const uint8_t* pixels,
              std::string& error) {
    std::vector<uint8_t> bytes = EncodePng(width, height, channels, pixels);
    if (bytes.empty()) {
        error = "nothing to write";
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot open " + file.string();
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check after it also catches a disk that fills up at the
    // last moment.
    out.close();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace desktop
