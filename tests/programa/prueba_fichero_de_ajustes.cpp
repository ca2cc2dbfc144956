// The window's settings file: where it is, what a file says, and what each
// kind of bad file gives (the defaults where it must, one message). Runs as
// root on CI, so no case leans on permission bits.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "programa/fichero_de_ajustes.h"

namespace {

namespace fs = std::filesystem;
using plataforma::Ajustes;
using plataforma::ModoDeEscala;

class Carpeta {
  public:
    Carpeta() {
        std::string plantilla = (fs::temp_directory_path() / "ajustes.XXXXXX").string();
        ruta_ = ::mkdtemp(plantilla.data());
    }
    ~Carpeta() {
        std::error_code e;
        fs::remove_all(ruta_, e);
    }
    Carpeta(const Carpeta&) = delete;
    Carpeta& operator=(const Carpeta&) = delete;
    std::string operator/(const std::string& nombre) const { return (ruta_ / nombre).string(); }

  private:
    fs::path ruta_;
};

void escribe(const std::string& ruta, const std::string& texto) {
    fs::create_directories(fs::path(ruta).parent_path());
    std::ofstream(ruta, std::ios::binary) << texto;
}

std::string lee(const std::string& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(RutaDeAjustes, XdgAbsolutoOElHome) {
    EXPECT_EQ(programa::ruta_de_ajustes("/c", "/h"), "/c/colorines/ajustes");
    EXPECT_EQ(programa::ruta_de_ajustes("", "/h"), "/h/.config/colorines/ajustes");
    EXPECT_EQ(programa::ruta_de_ajustes("relativa", "/h"), "/h/.config/colorines/ajustes");
    EXPECT_EQ(programa::ruta_de_ajustes(nullptr, "/h"), "/h/.config/colorines/ajustes");
    EXPECT_EQ(programa::ruta_de_ajustes(nullptr, ""), std::nullopt);
    EXPECT_EQ(programa::ruta_de_ajustes("relativa", nullptr), std::nullopt);
}

struct Caso {
    const char* nombre;
    // The file's text; null for none.
    const char* texto;
    Ajustes esperados;
    // What the one message must hold, empty for none.
    std::string mensaje;
};

Ajustes con(bool formas, bool teclado, ModoDeEscala escala) {
    return {formas, teclado, escala, {}};
}
const Ajustes DEFECTO{};

class FicheroDeAjustes : public ::testing::TestWithParam<Caso> {};

TEST_P(FicheroDeAjustes, DaLoQueDiceYUnMensajePorLineaMala) {
    Carpeta c;
    const std::string ruta = c / "colorines/ajustes";
    if (GetParam().texto != nullptr) escribe(ruta, GetParam().texto);
    const auto leidos = programa::lee_fichero_de_ajustes(ruta);
    EXPECT_EQ(leidos.ajustes, GetParam().esperados);
    if (GetParam().mensaje.empty()) {
        EXPECT_TRUE(leidos.avisos.empty()) << leidos.avisos[0];
    } else {
        ASSERT_EQ(leidos.avisos.size(), 1u);
        EXPECT_EQ(leidos.avisos[0], "colorines: " + ruta + GetParam().mensaje);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FicheroDeAjustes,
    ::testing::Values(
        Caso{"no_existe", nullptr, DEFECTO, ""}, Caso{"vacio", "", DEFECTO, ""},
        Caso{"todo", "formas si\nteclado si\nescala llena\n", con(true, true, ModoDeEscala::llena),
             ""},
        Caso{"comentarios_y_blancos", "# mios\n\n  \nformas si\r\n\tescala entera  \n",
             con(true, false, ModoDeEscala::entera), ""},
        Caso{"sin_fin_de_linea", "teclado si", con(false, true, ModoDeEscala::automatico), ""},
        Caso{"el_ultimo_gana", "formas si\nformas no\nescala llena\nescala auto\n", DEFECTO, ""},
        Caso{"clave_desconocida", "formas si\ncolor rojo\nteclado si\n",
             con(true, true, ModoDeEscala::automatico), ":2: línea no válida: color rojo"},
        Caso{"valor_malo", "formas sí\nteclado si\n", con(false, true, ModoDeEscala::automatico),
             ":1: línea no válida: formas sí"},
        Caso{"modo_malo", "escala grande\n", DEFECTO, ":1: línea no válida: escala grande"},
        Caso{"sin_valor", "\nformas\n", DEFECTO, ":2: línea no válida: formas"},
        Caso{"de_mas", "formas si no\n", DEFECTO, ":1: línea no válida: formas si no"},
        Caso{"control_a_la_vista", "formas \x1b[2J\n", DEFECTO,
             ":1: línea no válida: formas ?[2J"}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(FicheroDeAjustes, UnaCarpetaEnSuLugarDaLosValoresPorDefectoYUnMensaje) {
    Carpeta c;
    const std::string ruta = c / "colorines/ajustes";
    fs::create_directories(ruta);
    const auto leidos = programa::lee_fichero_de_ajustes(ruta);
    EXPECT_EQ(leidos.ajustes, DEFECTO);
    ASSERT_EQ(leidos.avisos.size(), 1u);
    EXPECT_EQ(leidos.avisos[0].rfind("colorines: " + ruta + ": no se pudo leer: ", 0), 0u)
        << leidos.avisos[0];
    // And writing over it fails, reported, without touching the folder.
    const auto fallo =
        programa::guarda_fichero_de_ajustes(ruta, con(true, true, ModoDeEscala::llena));
    ASSERT_TRUE(fallo);
    EXPECT_EQ(fallo->rfind("colorines: " + ruta + ": no se pudo guardar: ", 0), 0u) << *fallo;
    EXPECT_TRUE(fs::is_directory(ruta));
}

// Not a regular file nor a folder: said so, whatever errno held before.
TEST(FicheroDeAjustes, UnaTuberiaEnSuLugarSeDiceComoTal) {
    Carpeta c;
    const std::string ruta = c / "ajustes";
    ASSERT_EQ(::mkfifo(ruta.c_str(), 0600), 0);
    errno = ENOENT;
    const auto leidos = programa::lee_fichero_de_ajustes(ruta);
    EXPECT_EQ(leidos.ajustes, DEFECTO);
    ASSERT_EQ(leidos.avisos.size(), 1u);
    EXPECT_EQ(leidos.avisos[0], "colorines: " + ruta + ": no se pudo leer: no es un fichero");
}

TEST(FicheroDeAjustes, BajoUnFicheroNormalNoSeLeeNiSeGuarda) {
    Carpeta c;
    escribe(c / "colorines", "no soy una carpeta\n");
    const std::string ruta = c / "colorines/ajustes";
    const auto leidos = programa::lee_fichero_de_ajustes(ruta);
    EXPECT_EQ(leidos.ajustes, DEFECTO);
    ASSERT_EQ(leidos.avisos.size(), 1u);
    EXPECT_NE(leidos.avisos[0].find(": no se pudo leer: "), std::string::npos) << leidos.avisos[0];
    const auto fallo = programa::guarda_fichero_de_ajustes(ruta, DEFECTO);
    ASSERT_TRUE(fallo);
    EXPECT_NE(fallo->find(": no se pudo guardar: "), std::string::npos) << *fallo;
    EXPECT_EQ(lee(c / "colorines"), "no soy una carpeta\n");
}

TEST(FicheroDeAjustes, UnDiscoLlenoSeDiceYElFicheroViejoQueda) {
    Carpeta c;
    const std::string ruta = c / "colorines/ajustes";
    escribe(ruta, "formas si\n");
    fs::create_symlink("/dev/full", ruta + ".nuevo");
    const auto fallo = programa::guarda_fichero_de_ajustes(ruta, DEFECTO);
    ASSERT_TRUE(fallo);
    EXPECT_EQ(*fallo, "colorines: " + ruta + ": no se pudo guardar: No space left on device");
    EXPECT_EQ(lee(ruta), "formas si\n");
}

TEST(FicheroDeAjustes, GuardarHaceLasCarpetasYEscribeTodoElEstado) {
    Carpeta c;
    const std::string ruta = c / "a/b/colorines/ajustes";
    ASSERT_FALSE(programa::guarda_fichero_de_ajustes(ruta, con(true, false, ModoDeEscala::entera)));
    EXPECT_EQ(lee(ruta), "formas si\nteclado no\nescala entera\n");
    EXPECT_FALSE(fs::exists(ruta + ".nuevo"));
    // Truncated, not appended to, when a shorter state follows a longer one.
    escribe(ruta + ".nuevo", std::string(200, 'x'));
    ASSERT_FALSE(programa::guarda_fichero_de_ajustes(ruta, DEFECTO));
    EXPECT_EQ(lee(ruta), "formas no\nteclado no\nescala auto\n");
    EXPECT_EQ(programa::lee_fichero_de_ajustes(ruta).ajustes, DEFECTO);
}

TEST(Atajos, F2YF3CambianF4PasaDeModoEnModo) {
    using plataforma::aplica_atajo;
    using plataforma::AtajoDeAjustes;
    Ajustes a;
    a = aplica_atajo(a, AtajoDeAjustes::formas);
    EXPECT_TRUE(a.formas);
    a = aplica_atajo(a, AtajoDeAjustes::teclado);
    EXPECT_TRUE(a.teclado);
    std::vector<ModoDeEscala> modos;
    for (int i = 0; i < 3; ++i) {
        a = aplica_atajo(a, AtajoDeAjustes::escala);
        modos.push_back(a.escala);
    }
    EXPECT_EQ(modos,
              (std::vector{ModoDeEscala::entera, ModoDeEscala::llena, ModoDeEscala::automatico}));
    EXPECT_EQ(plataforma::atajo_de_tecla_f(1), std::nullopt);
    EXPECT_EQ(plataforma::atajo_de_tecla_f(4), AtajoDeAjustes::escala);
}

} // namespace
