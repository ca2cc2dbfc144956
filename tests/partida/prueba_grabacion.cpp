// A session recorded as it is played replays to the very same pictures.
//
// The sessions here are played on the virtual machine by a script that goes
// by time (espera, clic), while the replay goes by poll numbers: the two
// only agree if the recording placed every input, clock reading and held
// back picture where the game met it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "apoyo_partida.h"
#include "plataforma/grabadora.h"

namespace {

using namespace plataforma;

class EnMemoria final : public SalidaDeGrabacion {
  public:
    // Fails once the text would pass limite bytes, as a full disk would.
    EnMemoria(std::string& texto, std::size_t limite) : texto_(texto), limite_(limite) {}
    bool escribe(std::string_view lineas) override {
        if (texto_.size() + lineas.size() > limite_) return false;
        texto_.append(lineas);
        return true;
    }
    std::string motivo_del_fallo() const override { return "el disco de prueba está lleno"; }

  private:
    std::string& texto_;
    std::size_t limite_;
};

struct Sesion {
    int estado = 0;
    std::vector<std::uint64_t> sumas;
};

Sesion reproduce(Guion guion) {
    // The closing screenshot is not what these tests look at.
    for (Orden& o : guion.ordenes)
        if (o.tipo == Orden::Tipo::captura) o.fichero = "/dev/null";
    Sesion s;
    s.estado = ejecuta_guion(guion, principal, false, [&](MaquinaVirtual& m) {
        m.pon_observador([&](const Pixeles& p, bool) { s.sumas.push_back(suma_de_pixeles(p)); });
    });
    return s;
}

// Plays the script while recording it.
Sesion graba(const std::string& guion, std::string& grabacion,
             std::size_t limite = std::string::npos) {
    Sesion s;
    s.estado = ejecuta_guion(analiza_guion(guion), principal, false, [&](MaquinaVirtual& m) {
        empieza_grabacion(std::make_unique<EnMemoria>(grabacion, limite), "prueba");
        m.pon_observador([&](const Pixeles& p, bool) { s.sumas.push_back(suma_de_pixeles(p)); });
    });
    abandona_grabacion();
    return s;
}

// Clicks on groups and a bomb, a pause, the board settling, dial steps and
// the pointer moving all the while.
std::string partida(const std::string& final) {
    std::string g = "inicio 1798243200.75\nespera 0.5\ntecla S\nespera 1\n";
    for (int i = 0; i < 12; ++i) {
        const int x = 110 + 40 * i, y = 390 - 20 * (i % 5);
        g += "raton " + std::to_string(x - 30) + " " + std::to_string(y) + "\nespera 0.01\n";
        g += "clic " + std::to_string(x) + " " + std::to_string(y) + "\nespera 0.05\n";
    }
    g += "clic 340 50\nespera 0.2\nclic 300 300\nespera 0.3\n";
    g += "tecla P\nespera 1.5\ntecla a\nespera 6\n";
    for (int i = 0; i < 40; ++i)
        g += "raton " + std::to_string(100 + 11 * i) + " " + std::to_string(120 + 7 * i) +
             "\nespera 0.004\n";
    g += "clic 250 250\nespera 0.017\nclic 270 250\nespera 0.5\n";
    // Keys while the board settles: some come within the frame of a
    // present, and hold the next changed picture back.
    for (int i = 0; i < 6; ++i) {
        g += "clic " + std::to_string(150 + 60 * i) + " 380\n";
        for (int k = 0; k < 12; ++k)
            g += "tecla x\nespera 0.004\n";
    }
    return g + final;
}

struct Final {
    const char* nombre;
    std::string guion;
    int estado;
};

bool es_principio_de(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
    return a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin());
}

class Grabacion : public ::testing::TestWithParam<Final> {};

TEST_P(Grabacion, LaReproduccionPresentaLasMismasImagenes) {
    std::string grabado;
    const Sesion jugada = graba(GetParam().guion, grabado);
    ASSERT_EQ(jugada.estado, GetParam().estado);
    ASSERT_FALSE(jugada.sumas.empty());
    ASSERT_TRUE(grabado.starts_with(MARCA_DE_GRABACION)) << grabado;

    const Guion guion = analiza_guion(grabado);
    EXPECT_TRUE(guion.es_grabacion);
    const Sesion repetida = reproduce(guion);
    EXPECT_EQ(repetida.estado, GetParam().estado);
    if (GetParam().estado == ESTADO_GUION_AGOTADO) {
        // Only up to the last input: what the game drew after it on its own
        // is not in the recording.
        EXPECT_TRUE(es_principio_de(repetida.sumas, jugada.sumas)) << grabado;
        EXPECT_GT(repetida.sumas.size(), jugada.sumas.size() - 5);
    } else {
        EXPECT_EQ(repetida.sumas, jugada.sumas) << grabado;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Finales, Grabacion,
    ::testing::Values(Final{"esc_en_la_partida", partida("codigo 27\nespera 0.5\n"), 0},
                      Final{"n_en_la_pregunta", "espera 0.5\ntecla N\nespera 0.5\n", 1},
                      // The program still running when the script ends, as a
                      // kill would leave it: the recording has no end.
                      Final{"sin_final", partida(""), ESTADO_GUION_AGOTADO}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(Grabacion, ElRelojSeLeeIgualAunqueCambieEntreDosSondeos) {
    // Started a hair before a second turns: a replay that let time run from
    // the start would see the turn at other readings than the session did.
    std::string grabado;
    const std::string guion = "inicio 1798243200.999990\nespera 0.5\ntecla S\nespera 12\n"
                              "codigo 27\nespera 0.5\n";
    const Sesion jugada = graba(guion, grabado);
    EXPECT_NE(grabado.find("\nreloj "), std::string::npos) << grabado;
    EXPECT_EQ(reproduce(analiza_guion(grabado)).sumas, jugada.sumas);
}

TEST(Grabacion, CortadaEnCadaByteReproduceHastaSuUltimaLineaEntera) {
    std::string grabado;
    const Sesion jugada =
        graba("inicio 1798243200\nespera 0.5\ntecla S\nespera 1\nclic 110 390\nespera 0.2\n"
              "codigo 27\nespera 0.5\n",
              grabado);
    ASSERT_EQ(jugada.estado, 0);
    ASSERT_EQ(reproduce(analiza_guion(grabado)).sumas, jugada.sumas);
    for (std::size_t n = 0; n < grabado.size(); ++n) {
        const std::string cortado = grabado.substr(0, n);
        Guion guion;
        try {
            guion = analiza_guion(cortado);
        } catch (const ErrorDeGuion& e) {
            FAIL() << n << " bytes: line " << e.linea << ": " << e.mensaje;
        }
        const bool corta_una_linea = !cortado.empty() && cortado.back() != '\n';
        EXPECT_EQ(guion.linea_cortada != 0, corta_una_linea && guion.es_grabacion) << n;
        const Sesion s = reproduce(guion);
        EXPECT_EQ(s.estado, ESTADO_GUION_AGOTADO) << n << " bytes:\n" << cortado;
        EXPECT_TRUE(es_principio_de(s.sumas, jugada.sumas)) << n;
    }
}

TEST(Grabacion, UnaEscrituraQueFallaDetieneLaGrabacionNoLaPartida) {
    std::string entera, a_medias;
    const std::string guion = partida("codigo 27\nespera 0.5\n");
    const Sesion sin_fallo = graba(guion, entera);
    testing::internal::CaptureStderr();
    const Sesion con_fallo = graba(guion, a_medias, 600);
    const std::string aviso = testing::internal::GetCapturedStderr();
    EXPECT_EQ(con_fallo.estado, sin_fallo.estado);
    EXPECT_EQ(con_fallo.sumas, sin_fallo.sumas);
    EXPECT_NE(aviso.find("la grabación se detuvo: el disco de prueba está lleno"),
              std::string::npos)
        << aviso;
    // What was written is whole lines, the start of the full recording.
    ASSERT_LE(a_medias.size(), 600u);
    EXPECT_TRUE(entera.starts_with(a_medias));
    EXPECT_EQ(a_medias.back(), '\n');
}

std::vector<std::string> lineas_de(const std::string& texto) {
    std::vector<std::string> lineas;
    std::size_t desde = 0;
    for (std::size_t fin; (fin = texto.find('\n', desde)) != std::string::npos; desde = fin + 1)
        lineas.push_back(texto.substr(desde, fin - desde));
    return lineas;
}

std::string texto_de(const std::vector<std::string>& lineas) {
    std::string texto;
    for (const std::string& l : lineas)
        texto += l + "\n";
    return texto;
}

TEST(Grabacion, LaSumaDeLaImagenCadaSesentaSondeosEnQueCambio) {
    std::string grabado;
    ASSERT_EQ(graba(partida("codigo 27\nespera 0.5\n"), grabado).estado, 0);
    const auto lineas = lineas_de(grabado);
    std::int64_t sondeo = 0;
    std::string anterior;
    bool terminada = false;
    std::vector<std::int64_t> con_suma;
    for (std::size_t i = 0; i < lineas.size(); ++i) {
        const std::string& l = lineas[i];
        if (l.starts_with("sondeo ")) sondeo = std::stoll(l.substr(7));
        terminada = terminada || l == "termina 0";
        if (!l.starts_with("#suma ")) continue;
        EXPECT_FALSE(terminada) << i;
        // Right after its poll's line, before the inputs met there.
        EXPECT_EQ(lineas[i - 1], "sondeo " + std::to_string(sondeo)) << i;
        EXPECT_EQ(sondeo % 60, 0) << l;
        EXPECT_NE(l, anterior) << "a picture that did not change, checked again at " << sondeo;
        anterior = l;
        con_suma.push_back(sondeo);
    }
    EXPECT_FALSE(con_suma.empty()) << grabado;
    // And they agree with the replay: no word, the game's status.
    testing::internal::CaptureStderr();
    EXPECT_EQ(reproduce(analiza_guion(grabado)).estado, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// One line of the recording deleted, doubled, or swapped with the next: the
// game goes another way, and the replay says at which poll.
struct Mutacion {
    const char* nombre;
    enum { borra, duplica, intercambia } que;
    // The line it acts on: the first of these (after the first "tras", if
    // given), or the last.
    const char* linea;
    const char* tras = nullptr;
    bool la_ultima = false;
};

class GrabacionDanada : public ::testing::TestWithParam<Mutacion> {};

TEST_P(GrabacionDanada, LaRepeticionDiceDondeSeAparta) {
    static const std::string grabado = [] {
        std::string g;
        graba(partida("codigo 27\nespera 0.5\n"), g);
        return g;
    }();
    const Mutacion& m = GetParam();
    auto lineas = lineas_de(grabado);
    auto desde = lineas.begin();
    if (m.tras != nullptr) desde = std::find(lineas.begin(), lineas.end(), m.tras);
    auto donde = m.la_ultima ? std::find(lineas.rbegin(), lineas.rend(), m.linea).base() - 1
                             : std::find(desde, lineas.end(), m.linea);
    ASSERT_NE(donde, lineas.end()) << m.linea;
    const std::size_t i = static_cast<std::size_t>(donde - lineas.begin());
    std::int64_t sondeo_danado = 0;
    for (std::size_t j = 0; j < i; ++j)
        if (lineas[j].starts_with("sondeo ")) sondeo_danado = std::stoll(lineas[j].substr(7));
    switch (m.que) {
    case Mutacion::borra:
        lineas.erase(donde);
        break;
    case Mutacion::duplica:
        lineas.insert(donde, *donde);
        break;
    case Mutacion::intercambia:
        std::swap(lineas[i], lineas[i + 1]);
        break;
    }
    Guion guion = analiza_guion(texto_de(lineas));
    for (Orden& o : guion.ordenes)
        if (o.tipo == Orden::Tipo::captura) o.fichero = "/dev/null";
    Ejecucion ejecucion;
    ejecucion.nombre = "partida.guion";
    testing::internal::CaptureStderr();
    const int estado = ejecuta_guion(guion, principal, ejecucion);
    const std::string dicho = testing::internal::GetCapturedStderr();
    EXPECT_EQ(estado, ESTADO_REPETICION_APARTADA) << dicho;
    const std::string mensaje =
        "partida.guion: la repetición se aparta de la grabación en el sondeo ";
    ASSERT_TRUE(dicho.starts_with(mensaje)) << dicho;
    EXPECT_GE(std::stoll(dicho.substr(mensaje.size())), sondeo_danado) << dicho;
    // Said once, on one line.
    EXPECT_EQ(dicho.find('\n'), dicho.size() - 1) << dicho;
}

INSTANTIATE_TEST_SUITE_P(
    Mutaciones, GrabacionDanada,
    ::testing::Values(
        // The game never starts.
        Mutacion{"sin_la_s", Mutacion::borra, "tecla S"},
        // The counter box is not pressed: the next click is no bomb.
        Mutacion{"sin_pulsar_el_contador", Mutacion::borra, "pulsa", "raton 340 50"},
        // No pause: the game ends at another poll than the recording did.
        Mutacion{"sin_la_pausa", Mutacion::borra, "tecla P"},
        // A key more to read before the Esc.
        Mutacion{"una_tecla_de_mas", Mutacion::duplica, "tecla x", nullptr, true},
        // The press comes before the pointer reaches the counter box.
        Mutacion{"pulsa_antes_de_llegar", Mutacion::intercambia, "raton 340 50"},
        // The S comes at the first poll, not at the one that met it.
        Mutacion{"la_s_antes_de_su_sondeo", Mutacion::intercambia, "sondeo 9"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// A recording without checks, as older versions wrote them, replays as it
// always did.
TEST(Grabacion, SinSumasSeRepiteComoAntes) {
    std::string grabado;
    const Sesion jugada = graba(partida("codigo 27\nespera 0.5\n"), grabado);
    std::vector<std::string> sin_sumas;
    for (const std::string& l : lineas_de(grabado))
        if (!l.starts_with("#suma ")) sin_sumas.push_back(l);
    ASSERT_NE(sin_sumas.size(), lineas_de(grabado).size());
    testing::internal::CaptureStderr();
    const Sesion repetida = reproduce(analiza_guion(texto_de(sin_sumas)));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(repetida.estado, 0);
    EXPECT_EQ(repetida.sumas, jugada.sumas);
}

// The shapes as the player saw them: at the start, and at the poll where
// they were switched; the replay's captures follow them.
struct Formas {
    const char* nombre;
    std::string guion;
    std::vector<std::string> lineas;
    bool al_final;
};

class GrabacionDeFormas : public ::testing::TestWithParam<Formas> {};

TEST_P(GrabacionDeFormas, LaRepeticionLasMuestraComoElJugador) {
    std::string grabado;
    ASSERT_EQ(graba(GetParam().guion, grabado).estado, 0);
    std::vector<std::string> formas;
    for (const std::string& l : lineas_de(grabado))
        if (l.starts_with("formas")) formas.push_back(l);
    EXPECT_EQ(formas, GetParam().lineas) << grabado;
    EXPECT_EQ(reproduce(analiza_guion(grabado)).estado, 0);
    auto& m = dynamic_cast<MaquinaVirtual&>(maquina());
    EXPECT_EQ(m.vista().formas(), GetParam().al_final);
}

const std::string EMPIEZA = "inicio 1798243200\nespera 0.5\ntecla S\nespera 1\n";
const std::string ACABA = "codigo 27\nespera 0.5\n";

INSTANTIATE_TEST_SUITE_P(
    Sesiones, GrabacionDeFormas,
    ::testing::Values(
        Formas{"sin_formas", EMPIEZA + ACABA, {}, false},
        Formas{"desde_el_principio", "formas\n" + EMPIEZA + ACABA, {"formas"}, true},
        Formas{"puestas_y_quitadas",
               EMPIEZA + "formas si\nespera 1\nformas no\nespera 1\nformas si\nespera 1\n" + ACABA,
               {"formas si", "formas no", "formas si"},
               true},
        Formas{"quitadas",
               "formas\n" + EMPIEZA + "formas no\nespera 1\n" + ACABA,
               {"formas", "formas no"},
               false}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Past the machine's bounds a run stops, whatever the script asks.
TEST(Grabacion, UnaRepeticionDesmedidaSeDetiene) {
    struct Caso {
        std::string guion;
        std::int64_t sondeos, dias;
        const char* dice;
    };
    for (const Caso& c : {Caso{"espera 0.5\ntecla S\nespera 1000\n", 600, DIAS_MAXIMOS,
                               "el programa llega a 600 sondeos; se detiene\n"},
                          // A game that waits for a key, polling seldom.
                          Caso{"espera 100000\n", SONDEOS_MAXIMOS, 1,
                               "el reloj del programa pasa de 1 días; se detiene\n"}}) {
        Guion guion = analiza_guion(c.guion);
        guion.configuracion.sondeos_maximos = c.sondeos;
        guion.configuracion.dias_maximos = c.dias;
        testing::internal::CaptureStderr();
        EXPECT_EQ(ejecuta_guion(guion, principal, false), ESTADO_GUION_MALO);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.dice);
    }
}

} // namespace
