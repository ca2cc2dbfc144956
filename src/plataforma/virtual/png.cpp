/*
 * Converts screens between palette indices and PNG files through libpng's simplified API. Both
 * saves share one template that sets up the header and colour map, and differ only in the final
 * write call. Loading goes through plain RGB and looks each colour up in the palette again, so a
 * file's own index order does not matter.
 */
#include "png.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace plataforma {

namespace {

// Writes the picture with escribe(imagen, pixels, palette).
template <typename Escritura> bool escribe_png(const Pixeles& pixeles, Escritura escribe) {
    png_image imagen;
    std::memset(&imagen, 0, sizeof imagen);
    imagen.version = PNG_IMAGE_VERSION;
    imagen.width = ANCHO;
    imagen.height = ALTO;
    imagen.format = PNG_FORMAT_RGB_COLORMAP;
    imagen.colormap_entries = static_cast<png_uint_32>(PALETA.size());
    std::vector<png_byte> mapa;
    for (const std::uint32_t rgb : PALETA) {
        // Three bytes an entry, red first, as the RGB colour-map format expects: 0xAA5500 becomes
        // AA, 55, 00.
        mapa.push_back(static_cast<png_byte>(rgb >> 16));
        mapa.push_back(static_cast<png_byte>(rgb >> 8));
        mapa.push_back(static_cast<png_byte>(rgb));
    }
    const int bien = escribe(&imagen, pixeles.data(), mapa.data());
    png_image_free(&imagen);
    return bien != 0;
}

} // namespace

bool guarda_png(const std::string& ruta, const Pixeles& pixeles) {
    return escribe_png(pixeles, [&ruta](png_imagep imagen, const void* datos, const void* mapa) {
        return png_image_write_to_file(imagen, ruta.c_str(), 0, datos, ANCHO, mapa);
    });
}

bool guarda_png(std::FILE* fichero, const Pixeles& pixeles) {
    return escribe_png(pixeles, [fichero](png_imagep imagen, const void* datos, const void* mapa) {
        return png_image_write_to_stdio(imagen, fichero, 0, datos, ANCHO, mapa);
    });
}

std::optional<Pixeles> carga_png(const std::string& ruta) {
    png_image imagen;
    std::memset(&imagen, 0, sizeof imagen);
    imagen.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&imagen, ruta.c_str()) == 0) return std::nullopt;
    if (imagen.width != ANCHO || imagen.height != ALTO) {
        // Only this exit frees the image by hand: libpng releases it itself when the begin call
        // fails and when the finish call returns.
        png_image_free(&imagen);
        return std::nullopt;
    }
    // Set before the buffer is sized, since PNG_IMAGE_SIZE depends on the format: three bytes a
    // pixel here.
    imagen.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(imagen));
    if (png_image_finish_read(&imagen, nullptr, rgb.data(), 0, nullptr) == 0) return std::nullopt;
    Pixeles pixeles{};
    for (std::size_t i = 0; i < pixeles.size(); ++i) {
        const std::uint32_t color = (std::uint32_t{rgb[3 * i]} << 16) |
                                    (std::uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
        // The first match wins, so a colour repeated in the palette loads as its lowest index.
        std::size_t indice = 0;
        while (indice < PALETA.size() && PALETA[indice] != color)
            ++indice;
        if (indice == PALETA.size()) return std::nullopt;
        pixeles[i] = static_cast<std::uint8_t>(indice);
    }
    return pixeles;
}

} // namespace plataforma
