// A session recorded as it is played replays to the very same pictures.
//
// The sessions here are played on the virtual machine by a script that goes
// by time (espera, clic), while the replay goes by poll numbers: the two
// only agree if the recording placed every input, clock reading and held
// back picture where the game met it.
#include <gtest/gtest.h>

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

} // namespace
