// Draws the game's icon: a few board cells, painted by the game itself on the
// virtual machine and cut out of its screen, then written as RGBA PNGs at the
// sizes the desktop's icon theme asks for.
//   colorines-icono CARPETA          writes CARPETA/<n>x<n>/colorines.png
//   colorines-icono CARPETA LADO...  the same at these sizes instead (the
//                                    browser edition asks for 192 and 512 too)
//   colorines-icono --enmascarable CARPETA LADO...
//                                    a maskable icon for the web's manifest: the
//                                    cells inside the circle that every mask keeps,
//                                    on the game's black to the edges
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "juego/juego.h"
#include "plataforma/graficos.h"
#include "plataforma/maquina.h"
#include "plataforma/virtual/maquina_virtual.h"

namespace {

constexpr int LADO = 20;
constexpr int ORIGEN = 100;

constexpr std::int16_t AZUL = 1;
constexpr std::int16_t VERDE = 2;
constexpr std::int16_t ROJO = 4;
constexpr std::int16_t MAGENTA = 5;
constexpr std::int16_t AMARILLO = 14;

// The cells shown, row by row: a red group of three next to pairs and loners,
// the five colours of a deal, so the icon tells what the game is about.
constexpr int CELDAS = 3;
constexpr std::int16_t DIBUJO[CELDAS][CELDAS] = {
    {AMARILLO, ROJO, ROJO},
    {AZUL, AZUL, ROJO},
    {VERDE, MAGENTA, MAGENTA},
};

struct Imagen {
    int lado = 0;
    std::vector<std::uint8_t> rgba; // lado * lado * 4
};

// The board with the drawing in its top-left corner and every other cell
// empty, painted as a game paints it; gives the top-left n x n cells,
// outlines included.
Imagen pinta_celdas(int n) {
    plataforma::MaquinaVirtual::instala();
    int driver = plataforma::DETECCION_AUTOMATICA;
    int modo = 0;
    plataforma::initgraph(&driver, &modo, "");
    plataforma::cleardevice();

    matriz_t matriz{};
    for (int i = 0; i < COLUMNAS; ++i)
        for (int j = 0; j < FILAS; ++j) {
            estructura& casilla = matriz[i][j];
            casilla.x = static_cast<std::int16_t>(ORIGEN + LADO * i);
            casilla.y = static_cast<std::int16_t>(ORIGEN + LADO * j);
            casilla.color = (i < CELDAS && j < CELDAS) ? DIBUJO[j][i] : 0;
        }
    pinta_casillas(&matriz[0][0]);

    Imagen imagen;
    imagen.lado = n * LADO + 1;
    imagen.rgba.resize(static_cast<std::size_t>(imagen.lado) * imagen.lado * 4);
    const auto& pixeles = plataforma::pantalla().pixeles;
    for (int y = 0; y < imagen.lado; ++y)
        for (int x = 0; x < imagen.lado; ++x) {
            const std::uint8_t indice =
                pixeles[static_cast<std::size_t>(ORIGEN + y) * plataforma::ANCHO + ORIGEN + x];
            const std::uint32_t rgb = plataforma::PALETA[indice];
            std::uint8_t* p = &imagen.rgba[(static_cast<std::size_t>(y) * imagen.lado + x) * 4];
            p[0] = static_cast<std::uint8_t>(rgb >> 16);
            p[1] = static_cast<std::uint8_t>(rgb >> 8);
            p[2] = static_cast<std::uint8_t>(rgb);
            p[3] = 255;
        }
    return imagen;
}

// Whole-number scaling only, each source pixel a square block, centred on a
// transparent square: the cells keep their one-pixel outlines crisp.
Imagen amplia(const Imagen& fuente, int lado) {
    const int escala = lado / fuente.lado;
    const int margen = (lado - fuente.lado * escala) / 2;
    Imagen destino;
    destino.lado = lado;
    destino.rgba.assign(static_cast<std::size_t>(lado) * lado * 4, 0);
    for (int y = 0; y < fuente.lado * escala; ++y)
        for (int x = 0; x < fuente.lado * escala; ++x) {
            const std::uint8_t* de =
                &fuente.rgba[(static_cast<std::size_t>(y / escala) * fuente.lado + x / escala) * 4];
            std::uint8_t* a =
                &destino.rgba[(static_cast<std::size_t>(y + margen) * lado + x + margen) * 4];
            std::memcpy(a, de, 4);
        }
    return destino;
}

// A launcher may cut a maskable icon to any shape that holds the circle of
// four fifths of its side at its centre: the cells, at the largest whole
// scale whose square fits in that circle, on opaque black to every edge, so
// that no mask shows a transparent corner or cuts a cell.
constexpr double ZONA_SEGURA = 0.8;

int escala_enmascarable(int fuente, int lado) {
    int escala = 0;
    while (2.0 * (escala + 1) * fuente * (escala + 1) * fuente <=
           ZONA_SEGURA * lado * ZONA_SEGURA * lado)
        ++escala;
    return escala;
}

Imagen enmascarable(const Imagen& fuente, int lado) {
    const int escala = escala_enmascarable(fuente.lado, lado);
    Imagen grande = amplia(fuente, fuente.lado * escala);
    const int margen = (lado - grande.lado) / 2;
    Imagen destino;
    destino.lado = lado;
    destino.rgba.assign(static_cast<std::size_t>(lado) * lado * 4, 0);
    for (std::size_t k = 3; k < destino.rgba.size(); k += 4)
        destino.rgba[k] = 255;
    for (int y = 0; y < grande.lado; ++y)
        std::memcpy(&destino.rgba[(static_cast<std::size_t>(y + margen) * lado + margen) * 4],
                    &grande.rgba[static_cast<std::size_t>(y) * grande.lado * 4],
                    static_cast<std::size_t>(grande.lado) * 4);
    return destino;
}

bool guarda(const std::string& ruta, const Imagen& imagen) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(imagen.lado);
    png.height = static_cast<png_uint_32>(imagen.lado);
    png.format = PNG_FORMAT_RGBA;
    const int bien = png_image_write_to_file(&png, ruta.c_str(), 0, imagen.rgba.data(), 0, nullptr);
    png_image_free(&png);
    return bien != 0;
}

struct Tamano {
    int lado;
    // How many cells a side: three cells of 20 pixels do not fit in 48, so the
    // smallest icon shows the top-left four at their own size rather than
    // all nine shrunk, which would lose outlines.
    int celdas;
};
constexpr Tamano TAMANOS[] = {{48, 2}, {64, 3}, {128, 3}, {256, 3}};

// Three cells where they fit at their own size, otherwise two.
Tamano tamano_de(int lado) {
    return {lado, lado >= CELDAS * LADO + 1 ? CELDAS : 2};
}

// The smallest side whose safe circle holds the three cells at their own
// size: 61 pixels a side, a diagonal of 86.3, in four fifths of 108.
constexpr int ENMASCARABLE_MINIMO = 108;

} // namespace

int main(int argc, char* argv[]) {
    const bool para_mascara = argc > 1 && std::strcmp(argv[1], "--enmascarable") == 0;
    const int primero = para_mascara ? 2 : 1;
    if (argc <= primero || (para_mascara && argc < 4)) {
        std::fprintf(stderr, "uso: %s [--enmascarable] CARPETA [LADO...]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path carpeta = argv[primero];
    std::vector<Tamano> tamanos(std::begin(TAMANOS), std::end(TAMANOS));
    if (argc > primero + 1) tamanos.clear();
    // A maskable icon shows the three cells a side at a whole scale in its
    // safe circle.
    const int minimo = para_mascara ? ENMASCARABLE_MINIMO : 2 * LADO + 1;
    for (int i = primero + 1; i < argc; ++i) {
        const int lado = std::atoi(argv[i]);
        if (lado < minimo || lado > 4096) {
            std::fprintf(stderr, "%s: %s is not a size from %d to 4096\n", argv[0], argv[i],
                         minimo);
            return 2;
        }
        tamanos.push_back(para_mascara ? Tamano{lado, CELDAS} : tamano_de(lado));
    }
    for (const Tamano& tamano : tamanos) {
        const std::string nombre = std::to_string(tamano.lado) + "x" + std::to_string(tamano.lado);
        std::filesystem::create_directories(carpeta / nombre);
        const std::string ruta = (carpeta / nombre / "colorines.png").string();
        const Imagen celdas = pinta_celdas(tamano.celdas);
        if (!guarda(ruta, para_mascara ? enmascarable(celdas, tamano.lado)
                                       : amplia(celdas, tamano.lado))) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], ruta.c_str());
            return 1;
        }
    }
    return 0;
}
