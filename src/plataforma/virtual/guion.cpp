#include "guion.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "../cp437.h"
#include "../tiempo.h"
#include "png.h"

namespace plataforma {

namespace {

std::vector<std::string> palabras(std::string_view linea) {
    std::vector<std::string> resultado;
    std::istringstream flujo{std::string(linea)};
    std::string palabra;
    while (flujo >> palabra)
        resultado.push_back(palabra);
    return resultado;
}

template <typename Entero> bool lee_entero(const std::string& texto, Entero& valor) {
    const char* fin = texto.data() + texto.size();
    auto [p, error] = std::from_chars(texto.data(), fin, valor);
    return error == std::errc{} && p == fin;
}

class Analizador {
  public:
    explicit Analizador(int linea) : linea_(linea) {}

    [[noreturn]] void falla(const std::string& mensaje) const {
        throw ErrorDeGuion{linea_, mensaje};
    }

    void cuenta(const std::vector<std::string>& p, std::size_t n) const {
        if (p.size() != n + 1) {
            falla("'" + p[0] + "' lleva " + std::to_string(n) + " argumento(s)");
        }
    }

    std::int64_t entero(const std::string& texto, std::int64_t minimo, std::int64_t maximo) const {
        std::int64_t valor = 0;
        if (!lee_entero(texto, valor) || valor < minimo || valor > maximo) {
            falla("'" + texto + "' no es un entero de " + std::to_string(minimo) + " a " +
                  std::to_string(maximo));
        }
        return valor;
    }

    std::int64_t segundos(const std::string& texto) const {
        double valor = 0;
        std::size_t usados = 0;
        try {
            valor = std::stod(texto, &usados);
        } catch (...) {
            usados = 0;
        }
        if (usados != texto.size() || !std::isfinite(valor) || valor < 0 || valor > 1e6) {
            falla("'" + texto + "' no es un numero de segundos");
        }
        return std::llround(valor * MICROSEGUNDOS);
    }

    std::uint8_t caracter(const std::string& texto) const {
        const auto caracteres = decodifica_utf8(texto);
        if (caracteres.size() != 1) falla("'tecla' lleva un solo caracter");
        const auto byte = a_cp437(caracteres[0]);
        if (!byte) falla("'" + texto + "' no tiene codigo en la pagina 437");
        return *byte;
    }

    std::uint16_t boton(const std::vector<std::string>& p) const {
        if (p.size() == 1) return BOTON_IZQUIERDO;
        if (p.size() == 2 && p[1] == "derecho") return BOTON_DERECHO;
        falla("'" + p[0] + "' lleva nada o 'derecho'");
    }

  private:
    int linea_;
};

std::string_view sin_comentario(std::string_view linea) {
    const auto almohadilla = linea.find('#');
    return almohadilla == std::string_view::npos ? linea : linea.substr(0, almohadilla);
}

// Plays the script's commands whenever the program has used up its time.
class Director {
  public:
    Director(const Guion& guion, MaquinaVirtual& m) : guion_(guion), m_(m) {}

    bool operator()(MaquinaVirtual&) {
        if (soltar_pendiente_) {
            m_.suelta(BOTON_IZQUIERDO);
            soltar_pendiente_ = false;
        }
        while (siguiente_ < guion_.ordenes.size()) {
            if (ejecuta(guion_.ordenes[siguiente_++])) return true;
        }
        return false;
    }

  private:
    // Gives true when the command lets the program run.
    bool ejecuta(const Orden& o) {
        switch (o.tipo) {
        case Orden::Tipo::azar:
            fija_azar(static_cast<int>(o.numero));
            return false;
        case Orden::Tipo::tecla:
            m_.teclea(static_cast<std::uint8_t>(o.numero));
            return false;
        case Orden::Tipo::raton:
            m_.mueve_raton(o.x, o.y);
            return false;
        case Orden::Tipo::pulsa:
            m_.pulsa(o.boton);
            return false;
        case Orden::Tipo::suelta:
            m_.suelta(o.boton);
            return false;
        case Orden::Tipo::clic: {
            m_.mueve_raton(o.x, o.y);
            m_.pulsa(BOTON_IZQUIERDO);
            soltar_pendiente_ = true;
            // Released once the game has read the press itself, not just an
            // older change still queued before it.
            const std::int64_t lecturas = raton().lecturas();
            m_.concede(MICROSEGUNDOS, [lecturas] {
                return raton().lecturas() > lecturas && !raton().hay_cambios();
            });
            return true;
        }
        case Orden::Tipo::espera:
            m_.concede(o.numero);
            return true;
        case Orden::Tipo::captura:
            if (!guarda_png(o.fichero, pantalla().pixeles)) {
                std::fprintf(stderr, "linea %d: no se pudo escribir %s\n", o.linea,
                             o.fichero.c_str());
            }
            return false;
        }
        return false;
    }

    const Guion& guion_;
    MaquinaVirtual& m_;
    std::size_t siguiente_ = 0;
    bool soltar_pendiente_ = false;
};

} // namespace

Guion analiza_guion(std::string_view texto) {
    Guion guion;
    int numero = 0;
    std::size_t desde = 0;
    while (desde <= texto.size()) {
        auto hasta = texto.find('\n', desde);
        if (hasta == std::string_view::npos) hasta = texto.size();
        const std::string_view linea = texto.substr(desde, hasta - desde);
        desde = hasta + 1;
        ++numero;
        const auto p = palabras(sin_comentario(linea));
        if (p.empty()) continue;
        const Analizador a(numero);
        const std::string& orden = p[0];
        const bool de_configuracion =
            orden == "inicio" || orden == "sin_raton" || orden == "sin_pantalla";
        if (de_configuracion && !guion.ordenes.empty()) {
            a.falla("'" + orden + "' va antes de las demas ordenes");
        }
        Orden o{};
        o.linea = numero;
        if (orden == "inicio") {
            a.cuenta(p, 1);
            guion.configuracion.inicio_s = a.entero(p[1], 0, 0xFFFFFFFFLL);
            continue;
        }
        if (orden == "sin_raton" || orden == "sin_pantalla") {
            a.cuenta(p, 0);
            (orden == "sin_raton" ? guion.configuracion.con_raton
                                  : guion.configuracion.con_pantalla) = false;
            continue;
        }
        if (orden == "azar") {
            a.cuenta(p, 1);
            o.tipo = Orden::Tipo::azar;
            o.numero = a.entero(p[1], 0, AZAR_MAXIMO);
        } else if (orden == "tecla") {
            a.cuenta(p, 1);
            o.tipo = Orden::Tipo::tecla;
            o.numero = a.caracter(p[1]);
        } else if (orden == "codigo") {
            a.cuenta(p, 1);
            o.tipo = Orden::Tipo::tecla;
            o.numero = a.entero(p[1], 0, 255);
        } else if (orden == "raton" || orden == "clic") {
            a.cuenta(p, 2);
            o.tipo = orden == "raton" ? Orden::Tipo::raton : Orden::Tipo::clic;
            o.x = static_cast<int>(a.entero(p[1], -32768, 32767));
            o.y = static_cast<int>(a.entero(p[2], -32768, 32767));
        } else if (orden == "pulsa" || orden == "suelta") {
            o.tipo = orden == "pulsa" ? Orden::Tipo::pulsa : Orden::Tipo::suelta;
            o.boton = a.boton(p);
        } else if (orden == "espera") {
            a.cuenta(p, 1);
            o.tipo = Orden::Tipo::espera;
            o.numero = a.segundos(p[1]);
        } else if (orden == "captura") {
            a.cuenta(p, 1);
            o.tipo = Orden::Tipo::captura;
            o.fichero = p[1];
        } else {
            a.falla("orden desconocida '" + orden + "'");
        }
        guion.ordenes.push_back(std::move(o));
    }
    return guion;
}

int ejecuta_guion(const Guion& guion, void (*programa)(), bool eco_de_consola,
                  const std::function<void(MaquinaVirtual&)>& prepara) {
    MaquinaVirtual& m = MaquinaVirtual::instala(guion.configuracion);
    m.pon_eco_de_consola(eco_de_consola);
    m.pon_director(Director(guion, m));
    if (prepara) prepara(m);
    try {
        programa();
        m.termina(0);
    } catch (const FinDelPrograma& fin) {
        return fin.estado;
    } catch (const FinDelGuion&) {
        return ESTADO_GUION_AGOTADO;
    }
    return 0;
}

int ejecuta_fichero_de_guion(const char* ruta, void (*programa)()) {
    std::ifstream fichero(ruta, std::ios::binary);
    if (!fichero) {
        std::fprintf(stderr, "%s: no se pudo leer el guion\n", ruta);
        return ESTADO_GUION_MALO;
    }
    std::stringstream contenido;
    contenido << fichero.rdbuf();
    Guion guion;
    try {
        guion = analiza_guion(contenido.str());
    } catch (const ErrorDeGuion& e) {
        std::fprintf(stderr, "%s:%d: %s\n", ruta, e.linea, e.mensaje.c_str());
        return ESTADO_GUION_MALO;
    }
    const int estado = ejecuta_guion(guion, programa, true);
    if (estado == ESTADO_GUION_AGOTADO) {
        std::fprintf(stderr, "%s: el guion termino antes que el programa\n", ruta);
    }
    return estado;
}

} // namespace plataforma
