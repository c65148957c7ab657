/*
 * Hands an RGB24 surface's rows to libpng's simplified write API and reports failure as false plus
 * a message.
 */
#include "platform/sdl/png_file.h"

#include <png.h>

namespace velora::platform::sdl {

bool writePng(const SDL_Surface& rgb, const std::string& path, std::string& error) {
    if (rgb.format->format != SDL_PIXELFORMAT_RGB24) {
        error = "the image is not RGB24";
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(rgb.w);
    image.height = static_cast<png_uint_32>(rgb.h);
    image.format = PNG_FORMAT_RGB;
    // The pitch goes along because SDL may pad rows; with 8-bit samples libpng's stride equals
    // bytes.
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb.pixels, rgb.pitch, nullptr) == 0) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace velora::platform::sdl
