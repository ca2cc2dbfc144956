/*
 * Checks how the command line is turned into an action, settings and an error reason, and what the
 * usage text mentions. The table-driven test puts a program name before each row's arguments,
 * calls lee_ordenes and compares only the action and whether a reason was given. The separate
 * tests then look at the values themselves: recording file, scale, and the two yes/no options.
 * Each test builds its own argument array, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "programa/linea_de_ordenes.h"

namespace {

using programa::Accion;

struct Caso {
    // Becomes part of the test's name through the generator at the end of the instantiation, so it
    // must be unique and hold only letters, digits and underscores.
    const char* nombre;
    // What follows the program name; empty stands for a bare run, with a count of 1.
    std::vector<const char*> argumentos;
    Accion esperada;
};

class LineaDeOrdenes : public ::testing::TestWithParam<Caso> {};

TEST_P(LineaDeOrdenes, DecideLaAccion) {
    // Element 0 is the program name, as in main. Unlike main's argv, no null pointer follows the
    // last element, so the parser has to stop at the count: with a lone --graba the count is 2 and
    // there is no element 2 to read.
    std::vector<const char*> argv = {"colorines"};
    argv.insert(argv.end(), GetParam().argumentos.begin(), GetParam().argumentos.end());
    const auto ordenes = programa::lee_ordenes(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(ordenes.accion, GetParam().esperada);
    // The reason is filled in exactly when the action is error; a reason beside any other action
    // fails too, and is printed.
    EXPECT_EQ(ordenes.motivo.empty(), GetParam().esperada != Accion::error) << ordenes.motivo;
}

// The rows fix the grammar: --graba and --escala take their value after "=" or as the next
// argument, while --formas takes one only after "=", so in "--formas no" the "no" is a stray
// argument and an error. Values are case-sensitive, and an error wins over --help on either side
// of it.
INSTANTIATE_TEST_SUITE_P(
    Casos, LineaDeOrdenes,
    ::testing::Values(Caso{"sin_nada", {}, Accion::juega},
                      Caso{"ayuda", {"--help"}, Accion::muestra_ayuda},
                      Caso{"ayuda_corta", {"-h"}, Accion::muestra_ayuda},
                      Caso{"version", {"--version"}, Accion::muestra_version},
                      Caso{"desconocida", {"--nada"}, Accion::error},
                      Caso{"argumento_suelto", {"partida"}, Accion::error},
                      Caso{"vacio", {""}, Accion::error},
                      Caso{"prefijo_no_vale", {"--vers"}, Accion::error},
                      Caso{"desconocida_tras_ayuda", {"--help", "--nada"}, Accion::error},
                      Caso{"la_ultima_gana", {"--help", "--version"}, Accion::muestra_version},
                      Caso{"graba", {"--graba", "partida.guion"}, Accion::juega},
                      Caso{"graba_sin_fichero", {"--graba"}, Accion::error},
                      Caso{"graba_fichero_vacio", {"--graba", ""}, Accion::error},
                      Caso{"graba_igual_vacio", {"--graba="}, Accion::error},
                      Caso{"formas", {"--formas"}, Accion::juega},
                      Caso{"formas_si", {"--formas=si"}, Accion::juega},
                      Caso{"formas_no", {"--formas=no"}, Accion::juega},
                      Caso{"formas_espacio_no", {"--formas", "no"}, Accion::error},
                      Caso{"formas_con_tilde", {"--formas=sí"}, Accion::error},
                      Caso{"formas_vacio", {"--formas="}, Accion::error},
                      Caso{"teclado", {"--teclado"}, Accion::juega},
                      Caso{"teclado_mayusculas", {"--teclado=SI"}, Accion::error},
                      Caso{"graba_pegado", {"--graba=partida.guion"}, Accion::juega},
                      Caso{"escala", {"--escala", "llena"}, Accion::juega},
                      Caso{"escala_pegada", {"--escala=entera"}, Accion::juega},
                      Caso{"escala_desconocida", {"--escala", "grande"}, Accion::error},
                      Caso{"escala_en_mayusculas", {"--escala=AUTO"}, Accion::error},
                      Caso{"escala_vacia", {"--escala="}, Accion::error},
                      Caso{"escala_sin_modo", {"--escala"}, Accion::error},
                      // A value the program cannot take is an error even beside --help.
                      Caso{"escala_mala_y_ayuda", {"--escala=x", "--help"}, Accion::error},
                      Caso{"ayuda_con_valor", {"--help=si"}, Accion::error},
                      Caso{"igual_sin_guiones", {"escala=llena"}, Accion::error}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(LineaDeOrdenes, ElUsoNombraCadaOpcion) {
    char* texto = nullptr;
    std::size_t largo = 0;
    std::FILE* salida = open_memstream(&texto, &largo);
    programa::escribe_uso(salida, "colorines");
    // The buffer and its length are only up to date after a flush or close, so the stream is
    // closed before they are read; the buffer then belongs to the caller, who frees it.
    std::fclose(salida);
    const std::string uso(texto, largo);
    std::free(texto);
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" check.
    EXPECT_EQ(uso.rfind("uso: colorines", 0), 0u) << uso;
    for (const char* opcion : {"--help", "--version", "--graba FICHERO", "--escala MODO",
                               "--formas[=si|no]", "--teclado[=si|no]", "F2", "F3", "F4"})
        EXPECT_NE(uso.find(opcion), std::string::npos) << opcion;
}

TEST(LineaDeOrdenes, LaUltimaRepeticionGana) {
    const char* argv[] = {"colorines", "--formas", "--teclado=si",   "--formas=no", "--graba=a",
                          "--graba",   "b",        "--escala=llena", "--escala",    "entera"};
    // The count must match the array: ten elements, program name included.
    const auto ordenes = programa::lee_ordenes(10, argv);
    EXPECT_EQ(ordenes.accion, Accion::juega);
    // An option that was not given is an empty optional, which does not equal false, so this
    // proves that "no" was stored over the earlier bare --formas.
    EXPECT_EQ(ordenes.formas, false);
    EXPECT_EQ(ordenes.teclado, true);
    EXPECT_EQ(ordenes.grabacion, "b");
    EXPECT_EQ(ordenes.escala, plataforma::ModoDeEscala::entera);
    const char* nada[] = {"colorines"};
    EXPECT_EQ(programa::lee_ordenes(1, nada).formas, std::nullopt);
}

TEST(LineaDeOrdenes, GrabaTomaElFicheroTalCual) {
    // The value begins with a dash and holds spaces and shell characters, yet it must be taken as
    // the file name, not as an option, and kept unchanged.
    const char* argv[] = {"colorines", "--graba", "-raro $(x) *.guion"};
    const auto ordenes = programa::lee_ordenes(3, argv);
    EXPECT_EQ(ordenes.accion, Accion::juega);
    EXPECT_EQ(ordenes.grabacion, "-raro $(x) *.guion");
}

TEST(LineaDeOrdenes, EscalaTomaElModoYGanaLaUltima) {
    using plataforma::ModoDeEscala;
    struct {
        std::vector<const char*> argumentos;
        std::optional<ModoDeEscala> esperado;
    } casos[] = {
        // None given: the settings file's, or the default, holds.
        {{}, std::nullopt},
        {{"--escala", "entera"}, ModoDeEscala::entera},
        {{"--escala=llena"}, ModoDeEscala::llena},
        {{"--escala=llena", "--escala", "auto"}, ModoDeEscala::automatico},
        {{"--escala", "entera", "--escala=llena"}, ModoDeEscala::llena},
    };
    for (const auto& c : casos) {
        std::vector<const char*> argv = {"colorines"};
        argv.insert(argv.end(), c.argumentos.begin(), c.argumentos.end());
        const auto ordenes = programa::lee_ordenes(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(ordenes.accion, Accion::juega);
        // Both spellings write the same setting: "--escala=llena" followed by "--escala auto" ends
        // as automatico.
        EXPECT_EQ(ordenes.escala, c.esperado) << c.argumentos.size() << " arguments";
    }
}

TEST(LineaDeOrdenes, UnaEscalaDesconocidaDiceCualYCualesValen) {
    const char* argv[] = {"colorines", "--escala=grande"};
    const auto ordenes = programa::lee_ordenes(2, argv);
    EXPECT_EQ(ordenes.accion, Accion::error);
    for (const char* parte : {"grande", "auto", "entera", "llena"})
        EXPECT_NE(ordenes.motivo.find(parte), std::string::npos) << ordenes.motivo;
}

} // namespace
