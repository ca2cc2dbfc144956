// The window's settings file: where it is, what a file says, and what each
// kind of bad file gives (the defaults where it must, one message). Runs as
// root on CI, so no case leans on permission bits.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

// Owns a fresh temporary folder for one test and removes it with all it holds at the end of the
// scope, also when an ASSERT returns early. Copying is deleted because two owners would both
// remove the same folder.
class Carpeta {
  public:
    Carpeta() {
        std::string plantilla = (fs::temp_directory_path() / "ajustes.XXXXXX").string();
        // mkdtemp makes the folder and writes its name over the six X's in place, which is why
        // plantilla is a mutable string and not a literal.
        ruta_ = ::mkdtemp(plantilla.data());
    }
    ~Carpeta() {
        // With an error code remove_all reports a failed removal there instead of throwing; an
        // exception leaving a destructor would end the whole test program.
        std::error_code e;
        fs::remove_all(ruta_, e);
    }
    Carpeta(const Carpeta&) = delete;
    Carpeta& operator=(const Carpeta&) = delete;
    // Builds a path under the folder and creates nothing. It returns a string, the type the
    // functions under test and the expected messages are made with; an empty name gives the folder
    // itself with a slash at the end.
    std::string operator/(const std::string& nombre) const { return (ruta_ / nombre).string(); }

  private:
    fs::path ruta_;
};

// Makes the parent folders and replaces the old content. Binary mode keeps "\r\n" and the byte
// order mark as given, and the temporary stream closes at the end of its statement, so the text is
// in the file before the caller goes on.
void escribe(const std::string& ruta, const std::string& texto) {
    fs::create_directories(fs::path(ruta).parent_path());
    std::ofstream(ruta, std::ios::binary) << texto;
}

// Gives the file's bytes unchanged. A file that can't be opened gives an empty string, not an
// error, so a caller sees a file that isn't there as an empty one.
std::string lee(const std::string& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The first argument is XDG_CONFIG_HOME's value and the second HOME's. An absolute first one wins;
// null, empty or relative falls back to .config under HOME, and with no usable HOME either there
// is no path at all.
TEST(RutaDeAjustes, XdgAbsolutoOElHome) {
    EXPECT_EQ(programa::ruta_de_ajustes("/c", "/h"), "/c/colorines/ajustes");
    EXPECT_EQ(programa::ruta_de_ajustes("", "/h"), "/h/.config/colorines/ajustes");
    EXPECT_EQ(programa::ruta_de_ajustes("relativa", "/h"), "/h/.config/colorines/ajustes");
    EXPECT_EQ(programa::ruta_de_ajustes(nullptr, "/h"), "/h/.config/colorines/ajustes");
    EXPECT_EQ(programa::ruta_de_ajustes(nullptr, ""), std::nullopt);
    EXPECT_EQ(programa::ruta_de_ajustes("relativa", nullptr), std::nullopt);
}

// One row of the table below. The message is kept without its start, "colorines: " and the path,
// because the temporary folder's name differs from run to run.
struct Caso {
    const char* nombre;
    // The file's text; null for none.
    const char* texto;
    // The whole state after reading, so a row with a bad line also says what the good lines round
    // it still set.
    Ajustes esperados;
    // What the one message must hold, empty for none.
    std::string mensaje;
};

// Shortens the tables: formas, teclado and escala are given, and the fourth member gets its empty
// value.
Ajustes con(bool formas, bool teclado, ModoDeEscala escala) {
    return {formas, teclado, escala, {}};
}
// What an absent or empty file must give. Saved whole it reads "formas no", "teclado no", "escala
// auto", as the test of saving the whole state shows.
const Ajustes DEFECTO{};

class FicheroDeAjustes : public ::testing::TestWithParam<Caso> {};

TEST_P(FicheroDeAjustes, DaLoQueDiceYUnMensajePorLineaMala) {
    Carpeta c;
    const std::string ruta = c / "colorines/ajustes";
    // With a null text not even the colorines folder is made, so the read meets a path whose
    // parent doesn't exist and must still stay silent.
    if (GetParam().texto != nullptr) escribe(ruta, GetParam().texto);
    const auto leidos = programa::lee_fichero_de_ajustes(ruta);
    EXPECT_EQ(leidos.ajustes, GetParam().esperados);
    if (GetParam().mensaje.empty()) {
        // The part after << runs only when the check fails, that is when there is at least one
        // message, so avisos[0] isn't touched on an empty list.
        EXPECT_TRUE(leidos.avisos.empty()) << leidos.avisos[0];
    } else {
        // ASSERT, not EXPECT: the next line indexes the list, and must not run if it is empty.
        ASSERT_EQ(leidos.avisos.size(), 1u);
        EXPECT_EQ(leidos.avisos[0], "colorines: " + ruta + GetParam().mensaje);
    }
}

// A bad line is reported and skipped while the others still count, and for a repeated key the last
// good line wins: si then no, llena then auto, ends at the defaults. A control character is shown
// as '?' in the message. The byte order mark is a literal of its own because a hex escape takes in
// all hex digits that follow: the 'f' of "formas" or the 'c' of "color" would join \xBF.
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
        Caso{"control_a_la_vista", "formas \x1b[2J\n", DEFECTO, ":1: línea no válida: formas ?[2J"},
        Caso{"marca_de_orden",
             "\xEF\xBB\xBF"
             "formas si\n",
             con(true, false, ModoDeEscala::automatico), ""},
        Caso{"marca_de_orden_y_linea_mala",
             "\xEF\xBB\xBF"
             "color rojo\nteclado si\n",
             con(false, true, ModoDeEscala::automatico), ":1: línea no válida: color rojo"}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(FicheroDeAjustes, UnaCarpetaEnSuLugarDaLosValoresPorDefectoYUnMensaje) {
    Carpeta c;
    const std::string ruta = c / "colorines/ajustes";
    // The folder is made at the settings' own path, not just above it, so what stands where the
    // file should be is a directory.
    fs::create_directories(ruta);
    const auto leidos = programa::lee_fichero_de_ajustes(ruta);
    EXPECT_EQ(leidos.ajustes, DEFECTO);
    ASSERT_EQ(leidos.avisos.size(), 1u);
    // rfind with position 0 can match only at the start, so this asks whether the message begins
    // with that text. The reason after it isn't compared here.
    EXPECT_EQ(leidos.avisos[0].rfind("colorines: " + ruta + ": no se pudo leer: ", 0), 0u)
        << leidos.avisos[0];
    // And writing over it fails, reported, without touching the folder.
    const auto fallo =
        programa::guarda_fichero_de_ajustes(ruta, con(true, true, ModoDeEscala::llena));
    // The save returns an optional message: a value is a failure, and empty means there is nothing
    // to report.
    ASSERT_TRUE(fallo);
    EXPECT_EQ(fallo->rfind("colorines: " + ruta + ": no se pudo guardar: ", 0), 0u) << *fallo;
    EXPECT_TRUE(fs::is_directory(ruta));
}

// Not a regular file nor a folder: said so, whatever errno held before.
TEST(FicheroDeAjustes, UnaTuberiaEnSuLugarSeDiceComoTal) {
    Carpeta c;
    const std::string ruta = c / "ajustes";
    // Opening a FIFO for reading with no writer normally blocks, so a reader that opened it like a
    // regular file would hang here instead of failing.
    ASSERT_EQ(::mkfifo(ruta.c_str(), 0600), 0);
    // ENOENT is the error of a file that doesn't exist, a case that gives the defaults with no
    // message. If the reader took this old value for its own, the pipe would go unreported.
    errno = ENOENT;
    const auto leidos = programa::lee_fichero_de_ajustes(ruta);
    EXPECT_EQ(leidos.ajustes, DEFECTO);
    ASSERT_EQ(leidos.avisos.size(), 1u);
    EXPECT_EQ(leidos.avisos[0], "colorines: " + ruta + ": no se pudo leer: no es un fichero");
}

TEST(FicheroDeAjustes, BajoUnFicheroNormalNoSeLeeNiSeGuarda) {
    Carpeta c;
    // A regular file takes the name the folder needs, so the settings can't be opened and their
    // folder can't be made either. The last check sees that the save didn't replace it.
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

// A disk with room for the first 4 bytes of the new file.
ssize_t llena_el_disco(int fd, const void* datos, std::size_t tamano) {
    // Moving by 0 from the current position just asks where the file stands, so the count of bytes
    // written comes from the descriptor and this function needs no state between calls.
    const off_t hecho = ::lseek(fd, 0, SEEK_CUR);
    if (hecho >= 4) {
        errno = ENOSPC;
        return -1;
    }
    // A short write is legal, and the caller has to go on with the rest. Asked for the 33 bytes of
    // the default state, the first call writes min(33, 4) = 4 and returns 4; the next finds the
    // position at 4 and fails with ENOSPC.
    return ::write(fd, datos, std::min<std::size_t>(tamano, static_cast<std::size_t>(4 - hecho)));
}

TEST(FicheroDeAjustes, UnDiscoLlenoSeDiceYElFicheroViejoQueda) {
    Carpeta c;
    const std::string ruta = c / "colorines/ajustes";
    escribe(ruta, "formas si\n");
    // The last argument stands in for the write call of the save, so the disk fills up at a known
    // byte without needing a real full disk.
    const auto fallo = programa::guarda_fichero_de_ajustes(
        ruta, DEFECTO, plataforma::TODOS_LOS_AJUSTES, llena_el_disco);
    ASSERT_TRUE(fallo);
    EXPECT_EQ(*fallo, "colorines: " + ruta + ": no se pudo guardar: el disco está lleno");
    // The old text survives whole, which it couldn't if the new one were written straight over it:
    // 4 bytes would already be gone.
    EXPECT_EQ(lee(ruta), "formas si\n");
    // Nothing of the failed save is left beside it.
    for (const auto& f : fs::directory_iterator(fs::path(ruta).parent_path()))
        EXPECT_TRUE(f.path() == ruta || f.path() == ruta + ".bloqueo") << f.path();
}

TEST(FicheroDeAjustes, GuardarHaceLasCarpetasYEscribeTodoElEstado) {
    Carpeta c;
    // None of a, b and colorines exists yet, so the save has to make three levels of folder.
    const std::string ruta = c / "a/b/colorines/ajustes";
    ASSERT_FALSE(programa::guarda_fichero_de_ajustes(ruta, con(true, false, ModoDeEscala::entera)));
    EXPECT_EQ(lee(ruta), "formas si\nteclado no\nescala entera\n");
    EXPECT_FALSE(fs::exists(ruta + ".nuevo"));
    // Truncated, not appended to, when a shorter state follows a longer one.
    escribe(ruta + ".nuevo", std::string(200, 'x'));
    // The 200 x's left in .nuevo are longer than the 33 bytes saved now. Written over without
    // truncating, 167 of them would trail the last line.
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
    // Three steps from the default, automatico, go through the whole cycle and come back to it, so
    // the last entry also checks the wrap.
    for (int i = 0; i < 3; ++i) {
        a = aplica_atajo(a, AtajoDeAjustes::escala);
        modos.push_back(a.escala);
    }
    EXPECT_EQ(modos,
              (std::vector{ModoDeEscala::entera, ModoDeEscala::llena, ModoDeEscala::automatico}));
    // A function key with no setting gives an empty optional; F1 is one such, and F4 is the scale.
    EXPECT_EQ(plataforma::atajo_de_tecla_f(1), std::nullopt);
    EXPECT_EQ(plataforma::atajo_de_tecla_f(4), AtajoDeAjustes::escala);
}

// A relative HOME would make the path depend on the folder the program was started from. It counts
// as none, but does no harm when XDG_CONFIG_HOME is absolute: that one is still used.
TEST(RutaDeAjustes, UnHomeRelativoSeIgnoraComoUnXdgRelativo) {
    EXPECT_EQ(programa::ruta_de_ajustes(nullptr, "casa"), std::nullopt);
    EXPECT_EQ(programa::ruta_de_ajustes("relativa", "casa"), std::nullopt);
    EXPECT_EQ(programa::ruta_de_ajustes("", "./casa"), std::nullopt);
    EXPECT_EQ(programa::ruta_de_ajustes("/c", "casa"), "/c/colorines/ajustes");
}

// Lines of comment, 64 bytes each with their line end.
std::string comentarios(int lineas) {
    // '#', 62 x's and the line end make 64 bytes, so 1023 lines are 65,472: one line short of 64
    // KiB. The tests of the limit fill that last gap to the byte.
    std::string texto;
    for (int i = 0; i < lineas; ++i)
        texto += "#" + std::string(62, 'x') + "\n";
    return texto;
}

// 1023 comments and "formas si" are 65,482 bytes; a comment of 50 more
// leaves "escala llena" across the 64 KiB.
const std::string CORTADO =
    comentarios(1023) + "formas si\n#" + std::string(48, 'x') + "\nescala llena\nteclado si\n";

TEST(FicheroDeAjustes, PasadoElLimiteSeDiceHastaQueLineaSeLeeYLaCortadaNoCuenta) {
    Carpeta c;
    const std::string ruta = c / "ajustes";
    escribe(ruta, CORTADO);
    const auto leidos = programa::lee_fichero_de_ajustes(ruta);
    // The second comment ends at byte 65,532, so just "esca" of "escala llena" fits in the 65,536.
    // That cut line is neither applied nor reported as bad, and "teclado si" lies beyond; what
    // remains is "formas si".
    EXPECT_EQ(leidos.ajustes, con(true, false, ModoDeEscala::automatico));
    // 1023 comments, "formas si" and the shorter comment are 1025 whole lines. The message names
    // the last whole line, not the cut one, which is 1026.
    EXPECT_EQ(leidos.avisos,
              std::vector<std::string>{"colorines: " + ruta +
                                       ": pasa de 64 KiB; se lee hasta la línea 1025"});
}

TEST(FicheroDeAjustes, UnFicheroDeJustoElLimiteSeLeeEntero) {
    Carpeta c;
    const std::string ruta = c / "ajustes";
    // 65,472 bytes of comments, 51 of the last comment and 13 of "escala llena" with its line end
    // add up to exactly 65,536.
    const std::string texto = comentarios(1023) + "#" + std::string(49, 'x') + "\nescala llena\n";
    // Guards the arithmetic above: if the limit changes, the test stops here instead of passing on
    // a file that is no longer at the edge.
    ASSERT_EQ(texto.size(), programa::LECTURA_MAXIMA);
    escribe(ruta, texto);
    const auto leidos = programa::lee_fichero_de_ajustes(ruta);
    // The setting is on the very last line, so it is lost if a file of exactly the limit is
    // treated as too long.
    EXPECT_EQ(leidos.ajustes.escala, ModoDeEscala::llena);
    EXPECT_TRUE(leidos.avisos.empty()) << leidos.avisos[0];
}

// What was not read could not be written back: the file stays as it is.
TEST(FicheroDeAjustes, UnFicheroQuePasaDelLimiteNoSeGuarda) {
    Carpeta c;
    const std::string ruta = c / "ajustes";
    escribe(ruta, CORTADO);
    const auto fallo =
        programa::guarda_fichero_de_ajustes(ruta, con(false, true, ModoDeEscala::llena));
    ASSERT_TRUE(fallo);
    EXPECT_EQ(*fallo, "colorines: " + ruta + ": no se pudo guardar: pasa de 64 KiB");
    // A save that kept just the part read would drop everything after the cut, here "teclado si";
    // the text must be the same byte for byte.
    EXPECT_EQ(lee(ruta), CORTADO);
}

// With the default text a line is 5 bytes, the number the large file's expected counts rest on.
std::string lineas_malas(int n, const char* linea = "mala") {
    std::string texto;
    for (int i = 0; i < n; ++i)
        texto += std::string(linea) + "\n";
    return texto;
}

std::vector<std::string> cinco_malas(const std::string& ruta) {
    std::vector<std::string> avisos;
    for (int i = 1; i <= 5; ++i)
        avisos.push_back("colorines: " + ruta + ":" + std::to_string(i) +
                         ": línea no válida: mala");
    return avisos;
}

TEST(FicheroDeAjustes, CincoLineasMalasSeDicenYLasDemasSeCuentan) {
    Carpeta c;
    const std::string ruta = c / "ajustes";
    struct {
        int malas;
        // What follows the five messages: nothing for 5 bad lines, the singular for 6, and 100 - 5
        // = 95 in the plural.
        std::vector<std::string> mas;
    } casos[] = {
        {5, {}},
        {6, {"colorines: " + ruta + ": 1 línea no válida más"}},
        {100, {"colorines: " + ruta + ": 95 líneas no válidas más"}},
    };
    for (const auto& caso : casos) {
        // The good line comes after all the bad ones, so the check on formas shows that reading
        // goes on once bad lines are just counted.
        escribe(ruta, lineas_malas(caso.malas) + "formas si\n");
        auto esperados = cinco_malas(ruta);
        esperados.insert(esperados.end(), caso.mas.begin(), caso.mas.end());
        const auto leidos = programa::lee_fichero_de_ajustes(ruta);
        EXPECT_EQ(leidos.avisos, esperados) << caso.malas;
        EXPECT_TRUE(leidos.ajustes.formas) << caso.malas;
    }
}

// A large file of bad lines: the limit and the count, and nothing more.
TEST(FicheroDeAjustes, UnFicheroGrandeDeLineasMalasDaSieteAvisos) {
    Carpeta c;
    const std::string ruta = c / "ajustes";
    escribe(ruta, lineas_malas(200000));
    auto esperados = cinco_malas(ruta);
    // 200,000 lines of 5 bytes are 1,000,000, and 65,536 / 5 gives 13,107 whole lines with one
    // byte over. The notice about the limit goes before those about lines.
    esperados.insert(esperados.begin(),
                     "colorines: " + ruta + ": pasa de 64 KiB; se lee hasta la línea 13107");
    // 13,107 lines read less the 5 already told leave 13,102; the cut one isn't among them. In all
    // 1 + 5 + 1 = 7 messages.
    esperados.push_back("colorines: " + ruta + ": 13102 líneas no válidas más");
    EXPECT_EQ(programa::lee_fichero_de_ajustes(ruta).avisos, esperados);
}

// One save over a given file: the text before, the setting whose key was pressed, and the exact
// text expected after.
struct Cambio {
    const char* nombre;
    // The file's text before; null for no file.
    const char* antes;
    plataforma::AtajoDeAjustes cambiado;
    const char* despues;
};

class GuardaUnAjuste : public ::testing::TestWithParam<Cambio> {};

// Each key's value here differs from its default, and every case changes
// one key: only that key's line may say so.
TEST_P(GuardaUnAjuste, SoloSuLineaCambiaYLasDemasQuedan) {
    Carpeta c;
    const std::string ruta = c / "colorines/ajustes";
    if (GetParam().antes != nullptr) escribe(ruta, GetParam().antes);
    // The save takes a list of the settings to write. The state passed below has all three
    // changed, so a line for a setting outside this list would show up in the text.
    const plataforma::AtajoDeAjustes cambiado[] = {GetParam().cambiado};
    ASSERT_EQ(
        programa::guarda_fichero_de_ajustes(ruta, con(true, true, ModoDeEscala::llena), cambiado),
        std::nullopt);
    EXPECT_EQ(lee(ruta), GetParam().despues);
}

using plataforma::AtajoDeAjustes;
// The rule is to touch the last line of the key, even a bad one: in "la_que_cuenta" the second
// line changes and the first and the comment stay. With no such line one is added at the end,
// after closing an unfinished last line. The rewritten line loses its odd blanks but keeps its CR
// LF, and a byte order mark stays in front.
INSTANTIATE_TEST_SUITE_P(
    Casos, GuardaUnAjuste,
    ::testing::Values(
        Cambio{"sin_fichero", nullptr, AtajoDeAjustes::formas, "formas si\n"},
        Cambio{"vacio", "", AtajoDeAjustes::teclado, "teclado si\n"},
        Cambio{"entre_las_demas", "formas no\nteclado no\nescala entera\n", AtajoDeAjustes::teclado,
               "formas no\nteclado si\nescala entera\n"},
        Cambio{"lineas_ajenas", "# mías\ncolor rojo\nformas no\n\nvoz si\n", AtajoDeAjustes::escala,
               "# mías\ncolor rojo\nformas no\n\nvoz si\nescala llena\n"},
        Cambio{"la_que_cuenta", "formas si\nformas no\n# formas no\n", AtajoDeAjustes::formas,
               "formas si\nformas si\n# formas no\n"},
        Cambio{"una_mala_de_su_clave", "escala auto\nescala grande\n", AtajoDeAjustes::escala,
               "escala auto\nescala llena\n"},
        Cambio{"sin_fin_de_linea", "formas no", AtajoDeAjustes::teclado, "formas no\nteclado si\n"},
        Cambio{"con_blancos", "  teclado\tno  \nformas no\n", AtajoDeAjustes::teclado,
               "teclado si\nformas no\n"},
        Cambio{"marca_de_orden_y_cr_lf",
               "\xEF\xBB\xBF"
               "formas no\r\nteclado no\r\n",
               AtajoDeAjustes::formas,
               "\xEF\xBB\xBF"
               "formas si\r\nteclado no\r\n"}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(GuardaDeAjustes, UnaTeclaGuardaSoloElAjusteQueCambio) {
    Carpeta c;
    const std::string ruta = c / "colorines/ajustes";
    escribe(ruta, "formas no\nteclado no\nescala entera\n");
    // This run's command line said --formas --escala llena; F3 then.
    programa::GuardaDeAjustes guarda(ruta);
    // The state holds all three values of this run, but the second argument names the one the
    // player changed; formas and escala from the command line must not reach the file.
    EXPECT_EQ(guarda.guarda(con(true, true, ModoDeEscala::llena), AtajoDeAjustes::teclado),
              std::nullopt);
    EXPECT_EQ(lee(ruta), "formas no\nteclado si\nescala entera\n");
}

TEST(GuardaDeAjustes, SinRutaLaPrimeraTeclaLoDiceUnaVez) {
    // With no path there is nowhere to save, and the object remembers that it has said so.
    programa::GuardaDeAjustes guarda(std::nullopt);
    EXPECT_EQ(guarda.guarda(con(true, false, ModoDeEscala::automatico), AtajoDeAjustes::formas),
              "colorines: los ajustes no se pueden guardar: ni XDG_CONFIG_HOME ni HOME dan una "
              "carpeta absoluta");
    // Nothing is saved here either. An empty result means there is nothing new to tell, so it
    // can't be read as proof of a save.
    EXPECT_EQ(guarda.guarda(DEFECTO, AtajoDeAjustes::formas), std::nullopt);
    EXPECT_EQ(guarda.guarda(DEFECTO, AtajoDeAjustes::escala), std::nullopt);
}

// Why a read or a save failed, in the player's words.
TEST(FicheroDeAjustes, LosMotivosSeDicenEnEspanol) {
    Carpeta c;
    fs::create_directories(c / "carpeta");
    escribe(c / "fichero", "formas si\n");
    // The link points to itself, so following it never reaches a file and the system gives up with
    // its error for too many links.
    fs::create_symlink("bucle", c / "bucle");
    // 300 characters go beyond the 255 bytes that usual Linux file systems allow for one name.
    const std::string largo = c / std::string(300, 'n');
    struct {
        std::string ruta;
        std::string motivo;
    } casos[] = {
        {c / "carpeta", "es una carpeta"},
        {c / "fichero/ajustes", "una parte de la ruta no es una carpeta"},
        {largo, "el nombre es demasiado largo"},
    };
    // The same reason must come out of both the read and the save, with only the verb differing.
    for (const auto& caso : casos) {
        const auto leidos = programa::lee_fichero_de_ajustes(caso.ruta);
        EXPECT_EQ(leidos.avisos, std::vector<std::string>{"colorines: " + caso.ruta +
                                                          ": no se pudo leer: " + caso.motivo});
        EXPECT_EQ(programa::guarda_fichero_de_ajustes(caso.ruta, DEFECTO),
                  "colorines: " + caso.ruta + ": no se pudo guardar: " + caso.motivo);
    }
    EXPECT_EQ(programa::lee_fichero_de_ajustes(c / "bucle").avisos,
              std::vector<std::string>{"colorines: " + (c / "bucle") +
                                       ": no se pudo leer: hay demasiados enlaces simbólicos "
                                       "seguidos"});
}

// The order of a directory listing is unspecified, so the names are sorted to compare them with a
// fixed list.
std::vector<std::string> nombres_en(const std::string& carpeta) {
    std::vector<std::string> nombres;
    for (const auto& f : fs::directory_iterator(carpeta))
        nombres.push_back(f.path().filename().string());
    std::sort(nombres.begin(), nombres.end());
    return nombres;
}

// Settings kept with the player's other files, behind a link.
TEST(EnlaceDeAjustes, ElEnlaceQuedaYElFicheroAlQueLlevaCambia) {
    Carpeta c;
    const std::string ruta = c / "config/colorines/ajustes";
    escribe(c / "mios/colorines", "formas no\n# mío\n");
    // 0640 differs from the 0644 a new file gets under the common umask of 022, so the check below
    // can tell kept permissions from fresh ones.
    fs::permissions(c / "mios/colorines", fs::perms(0640));
    fs::create_directories(c / "config/colorines");
    // A relative link is resolved from the folder that holds it, config/colorines, and not from
    // the working directory: two levels up and into mios.
    fs::create_symlink("../../mios/colorines", ruta);
    const AtajoDeAjustes teclado[] = {AtajoDeAjustes::teclado};
    ASSERT_EQ(
        programa::guarda_fichero_de_ajustes(ruta, con(true, true, ModoDeEscala::llena), teclado),
        std::nullopt);
    EXPECT_TRUE(fs::is_symlink(ruta));
    EXPECT_EQ(fs::read_symlink(ruta), "../../mios/colorines");
    EXPECT_EQ(lee(c / "mios/colorines"), "formas no\n# mío\nteclado si\n");
    EXPECT_EQ(fs::status(c / "mios/colorines").permissions(), fs::perms(0640));
    // No temporary file stays beside the real one, and the lock isn't there either: it is kept
    // next to the link, as the following check shows.
    EXPECT_EQ(nombres_en(c / "mios"), std::vector<std::string>{"colorines"});
    EXPECT_EQ(nombres_en(c / "config/colorines"),
              (std::vector<std::string>{"ajustes", "ajustes.bloqueo"}));
}

TEST(EnlaceDeAjustes, UnFicheroQueFaltaSeCreaDondeLlevaElEnlace) {
    Carpeta c;
    const std::string ruta = c / "colorines/ajustes";
    fs::create_directories(c / "colorines");
    fs::create_directories(c / "mios");
    // The link leads to a file that doesn't exist, in a folder that does. The save must create it
    // there, and not put a regular file in the link's place.
    fs::create_symlink(c / "mios/ajustes", ruta);
    ASSERT_EQ(programa::guarda_fichero_de_ajustes(ruta, con(true, false, ModoDeEscala::entera)),
              std::nullopt);
    EXPECT_TRUE(fs::is_symlink(ruta));
    EXPECT_EQ(lee(c / "mios/ajustes"), "formas si\nteclado no\nescala entera\n");
}

// A chain of n links from the settings' path to a file.
std::string cadena(const Carpeta& c, int n) {
    escribe(c / "fin", "formas no\n");
    std::string siguiente = "fin";
    // Built from the far end, as each link needs the name of the next. For n = 3: enlace2 leads to
    // fin, enlace1 to enlace2, and after the loop ajustes to enlace1, three links in all.
    for (int i = n - 1; i >= 1; --i) {
        const std::string nombre = "enlace" + std::to_string(i);
        fs::create_symlink(siguiente, c / nombre);
        siguiente = nombre;
    }
    fs::create_symlink(siguiente, c / "ajustes");
    return c / "ajustes";
}

TEST(EnlaceDeAjustes, SeSiguenHastaOchoEnlaces) {
    {
        // Eight is the longest chain that is still followed. The inner scope removes this folder
        // before the chain of nine is built in its own.
        Carpeta c;
        const std::string ruta = cadena(c, 8);
        EXPECT_EQ(programa::guarda_fichero_de_ajustes(ruta, con(true, false, ModoDeEscala::entera)),
                  std::nullopt);
        EXPECT_EQ(lee(c / "fin"), "formas si\nteclado no\nescala entera\n");
        EXPECT_TRUE(fs::is_symlink(ruta));
    }
    Carpeta c;
    const std::string ruta = cadena(c, 9);
    // The nine links are ajustes and enlace1 to enlace8, so the message names the ninth, the first
    // one past the limit.
    EXPECT_EQ(programa::guarda_fichero_de_ajustes(ruta, DEFECTO),
              "colorines: " + ruta + ": no se pudo guardar: " + (c / "enlace8") +
                  ": hay demasiados enlaces simbólicos seguidos");
    EXPECT_EQ(lee(c / "fin"), "formas no\n");
}

// Where the link leads to no file, or to a folder that refuses the new one,
// nothing is written, nothing is made, and one line says why.
TEST(EnlaceDeAjustes, LoQueNoEsUnFicheroNoSeToca) {
    Carpeta c;
    fs::create_directories(c / "carpeta");
    ASSERT_EQ(::mkfifo((c / "tuberia").c_str(), 0600), 0);
    struct {
        std::string destino;
        std::string motivo;
    } casos[] = {
        {c / "carpeta", "es una carpeta"},
        {c / "tuberia", "no es un fichero"},
        {"/dev/null", "no es un fichero"},
        {c / "no_hay/ajustes", "la carpeta no existe"},
    };
    for (const auto& caso : casos) {
        const std::string ruta = c / "ajustes";
        // Removes the link itself and not what it leads to, since a new link can't be made over an
        // existing name. On the first turn there is nothing to remove, which isn't an error.
        fs::remove(ruta);
        fs::create_symlink(caso.destino, ruta);
        EXPECT_EQ(programa::guarda_fichero_de_ajustes(ruta, con(true, true, ModoDeEscala::llena)),
                  "colorines: " + ruta + ": no se pudo guardar: " + caso.destino + ": " +
                      caso.motivo);
        EXPECT_EQ(fs::read_symlink(ruta), caso.destino);
    }
    // Folders missing on the settings' own path are made, but not those a link leads to.
    EXPECT_FALSE(fs::exists(c / "no_hay"));
    EXPECT_TRUE(fs::is_empty(c / "carpeta"));
    // The lock file is there although all four saves failed; nothing else was added.
    EXPECT_EQ(nombres_en(c / ""),
              (std::vector<std::string>{"ajustes", "ajustes.bloqueo", "carpeta", "tuberia"}));
}

// A folder in memory where there is one: the race is about the lock, and
// thousands of flushes to a disk would only make it slow.
std::string carpeta_rapida() {
    std::string plantilla = (fs::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0
                                 ? fs::path("/dev/shm")
                                 : fs::temp_directory_path()) /
                            "carrera.XXXXXX";
    // A bare path with no owner: the caller has to remove the folder.
    return ::mkdtemp(plantilla.data());
}

// Ends the process: a child of the test must not run the test's own exit.
[[noreturn]] void guarda_muchas_veces(const std::string& ruta, AtajoDeAjustes ajuste, int veces) {
    // A save that waits for ever on the lock ends the child, and fails the test.
    ::alarm(60);
    // Even turns write "no" and entera, odd ones "si" and llena. With 2000 turns the last is 1999,
    // odd, so the writers end on "formas si" and "escala llena".
    for (int i = 0; i < veces; ++i) {
        // Every other value, so that each save changes the file.
        const Ajustes a =
            con(i % 2 == 1, false, i % 2 == 1 ? ModoDeEscala::llena : ModoDeEscala::entera);
        const AtajoDeAjustes cambiado[] = {ajuste};
        // A failed save is printed by the child and turned into exit status 1, since a gtest
        // failure recorded in the child wouldn't reach the parent.
        if (const auto fallo = programa::guarda_fichero_de_ajustes(ruta, a, cambiado)) {
            std::fprintf(stderr, "%s\n", fallo->c_str());
            ::_exit(1);
        }
    }
    ::_exit(0);
}

// Two windows' worth of saves at once, each of its own setting, while a
// third reads: every read is a whole file, and each setting ends as its
// writer last left it.
TEST(CarreraDeAjustes, DosQueGuardanALaVezNoSePisanYQuienLeeVeFicherosEnteros) {
    // Must stay even, or the last turn would leave "formas no" and "escala entera" and the final
    // text wouldn't match.
    constexpr int VECES = 2000;
    const std::string carpeta = carpeta_rapida();
    const std::string ruta = carpeta + "/colorines/ajustes";
    escribe(ruta, "# mío\nformas no\nescala auto\n");
    for (const AtajoDeAjustes ajuste : {AtajoDeAjustes::formas, AtajoDeAjustes::escala}) {
        const pid_t hijo = ::fork();
        ASSERT_NE(hijo, -1);
        // The child never comes back from this call, so it neither forks again nor runs the rest
        // of the test.
        if (hijo == 0) guarda_muchas_veces(ruta, ajuste, VECES);
    }
    // The texts read that were not a whole file.
    std::vector<std::string> vistos;
    std::vector<int> estados;
    // Reads go on until both children have been collected, which keeps the reader busy for as long
    // as there are writers.
    while (estados.size() < 2) {
        const std::string texto = lee(ruta);
        // A text cut after "formas si" has no bad line but 2 line ends instead of 3. If the file
        // vanished for an instant, lee would give an empty string, which fails the test of the
        // beginning.
        if (!plataforma::lee_ajustes(texto).malas.empty() || !texto.starts_with("# mío\nformas ") ||
            std::count(texto.begin(), texto.end(), '\n') != 3)
            vistos.push_back(texto);
        int estado = 0;
        // WNOHANG returns at once: 0 while the children still run and -1 when none is left, and
        // both end the loop. The loop is there because both may have finished since the last read.
        for (pid_t hijo; (hijo = ::waitpid(-1, &estado, WNOHANG)) > 0;)
            estados.push_back(estado);
    }
    EXPECT_TRUE(vistos.empty()) << "a partial file: «" << vistos[0] << "»";
    // A child ended by the alarm died of a signal, so WIFEXITED is false for it; an exit status of
    // 1 is a save that failed.
    for (const int estado : estados)
        EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
    // Both final values must be there. A writer that read the file, waited and then wrote back the
    // other's old line would undo its last save.
    EXPECT_EQ(lee(ruta), "# mío\nformas si\nescala llena\n");
    EXPECT_EQ(nombres_en(carpeta + "/colorines"),
              (std::vector<std::string>{"ajustes", "ajustes.bloqueo"}));
    fs::remove_all(carpeta);
}

} // namespace
