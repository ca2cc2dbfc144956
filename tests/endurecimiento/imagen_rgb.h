// A screenshot as the window tools read it: any size, three bytes a pixel,
// and how they end when it cannot be read (status 2, a line on standard
// error).
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct Imagen {
    int ancho = 0, alto = 0;
    std::vector<std::uint8_t> rgb;
    std::uint32_t color(int x, int y) const {
        const auto* p = &rgb[(static_cast<std::size_t>(y) * ancho + x) * 3];
        return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
};

[[noreturn]] inline void sale(const std::string& mensaje, int estado = 1) {
    std::fprintf(stderr, "%s\n", mensaje.c_str());
    std::exit(estado);
}

inline Imagen lee_png(const char* ruta) {
    png_image i{};
    i.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&i, ruta) == 0) sale(std::string(ruta) + ": not a PNG", 2);
    i.format = PNG_FORMAT_RGB;
    Imagen imagen{static_cast<int>(i.width), static_cast<int>(i.height), {}};
    imagen.rgb.resize(PNG_IMAGE_SIZE(i));
    if (png_image_finish_read(&i, nullptr, imagen.rgb.data(), 0, nullptr) == 0)
        sale(std::string(ruta) + ": cannot be read", 2);
    return imagen;
}
