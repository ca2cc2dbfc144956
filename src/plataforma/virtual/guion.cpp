/*
 * Turns script text into a list of commands and plays them on the virtual machine while the
 * program runs under it. analiza_guion reads line by line, with an Analizador that puts the line
 * number into its errors; settings go into the configuration, the rest into ordenes. ejecuta_guion
 * installs the machine, gives it a Director and calls the program. Each time the program's granted
 * time is used up, the machine calls the Director, which carries out commands until one grants
 * more time. The run comes back here as an exception, whose type and the Director's findings
 * decide the status returned.
 */
#include "guion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "../ajustes.h"
#include "../consola.h"
#include "../cp437.h"
#include "../grabadora.h"
#include "../texto_visible.h"
#include "../tiempo.h"
#include "png.h"

namespace plataforma {

namespace {

// Splits on white space, so repeated blanks, tabs and a trailing carriage return vanish, and a
// blank line gives an empty vector. No word it gives is empty.
std::vector<std::string> palabras(std::string_view linea) {
    std::vector<std::string> resultado;
    std::istringstream flujo{std::string(linea)};
    std::string palabra;
    while (flujo >> palabra)
        resultado.push_back(palabra);
    return resultado;
}

// from_chars stops at the first character that does not fit, so the test against fin is what
// refuses "12x", which would otherwise read as 12. A leading '+' is refused, and a number too big
// for Entero comes back as an error.
template <typename Entero> bool lee_entero(const std::string& texto, Entero& valor) {
    const char* fin = texto.data() + texto.size();
    auto [p, error] = std::from_chars(texto.data(), fin, valor);
    return error == std::errc{} && p == fin;
}

class Analizador {
  public:
    explicit Analizador(int linea) : linea_(linea) {}

    // Being noreturn, it lets callers go on as if the check had passed, and lets boton end without
    // a return after it.
    [[noreturn]] void falla(const std::string& mensaje) const {
        throw ErrorDeGuion{linea_, mensaje};
    }

    // p[0] is the command itself, so n arguments make n + 1 words. The caller has already skipped
    // lines with no words.
    void cuenta(const std::vector<std::string>& p, std::size_t n) const {
        if (p.size() != n + 1) {
            falla("'" + p[0] + "' lleva " + std::to_string(n) + " argumento(s)");
        }
    }

    std::int64_t entero(const std::string& texto, std::int64_t minimo, std::int64_t maximo) const {
        std::int64_t valor = 0;
        if (!lee_entero(texto, valor) || valor < minimo || valor > maximo) {
            falla("'" + visible(texto) + "' no es un entero de " + std::to_string(minimo) + " a " +
                  std::to_string(maximo));
        }
        return valor;
    }

    // stod takes the longest prefix that reads as a number, so usados must cover the whole text. A
    // throw sets usados to 0, which never matches, since words are not empty. stod also reads
    // "nan" and "inf"; a NaN would pass both range comparisons, hence isfinite.
    std::int64_t segundos(const std::string& texto) const {
        double valor = 0;
        std::size_t usados = 0;
        try {
            valor = std::stod(texto, &usados);
        } catch (...) {
            usados = 0;
        }
        if (usados != texto.size() || !std::isfinite(valor) || valor < 0 || valor > 1e6) {
            falla("'" + visible(texto) + "' no es un numero de segundos");
        }
        // Rounds instead of cutting, as a decimal such as 0.29 has no exact binary form and the
        // product may fall just under the whole microsecond.
        return std::llround(valor * MICROSEGUNDOS);
    }

    // Whole seconds with up to six decimals, read exactly: a recorded time
    // must come back to the very microsecond.
    std::int64_t instante(const std::string& texto) const {
        // Worked through integers only: "12.5" gives 12 seconds, then "5" padded with five zeros
        // to 500000, so 12500000 microseconds. Without a point, substr takes the whole text.
        const auto punto = texto.find('.');
        const std::string entera = texto.substr(0, punto);
        // The upper bound keeps the product near 4.3e15, well inside 64 bits.
        std::int64_t us = entero(entera, 0, 0xFFFFFFFFLL) * MICROSEGUNDOS;
        if (punto == std::string::npos) return us;
        const std::string decimales = texto.substr(punto + 1);
        const bool cifras = !decimales.empty() && decimales.size() <= 6 &&
                            decimales.find_first_not_of("0123456789") == std::string::npos;
        // "-0" reads as 0 and passes the range check above, so without the test of the sign "-0.5"
        // would come out as plus half a second.
        if (!cifras || entera.starts_with('-'))
            falla("'" + visible(texto) + "' no es un instante en segundos");
        // At most six digits are left by now, so this read cannot fail and its result is not
        // looked at.
        std::int64_t fraccion = 0;
        lee_entero(decimales, fraccion);
        for (std::size_t i = decimales.size(); i < 6; ++i)
            fraccion *= 10;
        return us + fraccion;
    }

    // Counts decoded characters, not bytes, so a letter that takes two bytes in UTF-8 is still one
    // key. A blank or a '#' cannot get here, because the line is cut and split before; a script
    // queues those with codigo 32 and codigo 35.
    std::uint8_t caracter(const std::string& texto) const {
        const auto caracteres = decodifica_utf8(texto);
        if (caracteres.size() != 1) falla("'tecla' lleva un solo caracter");
        const auto byte = a_cp437(caracteres[0]);
        if (!byte) falla("'" + visible(texto) + "' no tiene codigo en la pagina 437");
        return *byte;
    }

    // Checks its own argument count, as the button may be left out; callers need no cuenta before
    // it.
    std::uint16_t boton(const std::vector<std::string>& p) const {
        if (p.size() == 1) return BOTON_IZQUIERDO;
        if (p.size() == 2 && p[1] == "derecho") return BOTON_DERECHO;
        if (p.size() == 2 && p[1] == "central") return BOTON_CENTRAL;
        falla("'" + p[0] + "' lleva nada, 'derecho' o 'central'");
    }

  private:
    int linea_;
};

// The first '#' cuts the line even inside a word: "captura a#1.png" leaves "captura a".
std::string_view sin_comentario(std::string_view linea) {
    const auto almohadilla = linea.find('#');
    return almohadilla == std::string_view::npos ? linea : linea.substr(0, almohadilla);
}

// Long enough for any poll of a replay to come (each costs the virtual
// machine 50 us), and short enough that a program waiting on its console
// instead gets there in a moment.
constexpr std::int64_t SIN_LIMITE_US = 100'000LL * MICROSEGUNDOS;

std::string con_nombre(const std::string& nombre, const std::string& mensaje) {
    return nombre.empty() ? mensaje : nombre + ": " + mensaje;
}

// A picture that cannot be written is only reported; the run goes on and its status does not
// change.
void guarda_donde_dice(const Orden& o, const Pixeles& pixeles) {
    if (!guarda_png(o.fichero, pixeles)) {
        std::fprintf(stderr, "linea %d: no se pudo escribir %s\n", o.linea,
                     visible(o.fichero).c_str());
    }
}

// Plays the script's commands whenever the program has used up its time.
class Director {
  public:
    Director(const Guion& guion, MaquinaVirtual& m, const Ejecucion& ejecucion)
        : guion_(guion), m_(m), ejecucion_(ejecucion) {}

    // Gives true as soon as a command has granted time, and false when the commands are used up or
    // fin was reached, which makes the machine stop the run with FinDelGuion. The commands carried
    // out before the granting one all fall on the same moment of virtual time.
    bool operator()(MaquinaVirtual&) {
        // The release a clic left pending goes first, so the commands that follow it find the left
        // button up.
        if (soltar_pendiente_) {
            m_.suelta(BOTON_IZQUIERDO);
            soltar_pendiente_ = false;
        }
        // The recording said the program ended before this poll.
        if (fin_grabado_en_ && sondeos() > *fin_grabado_en_) se_aparta(sondeos());
        // The check holds only for the first call after a termina. If that was carried out at poll
        // 7 and the program is still polling at 8, the departure is told at 8.
        fin_grabado_en_.reset();
        while (siguiente_ < guion_.ordenes.size() && !en_el_fin_) {
            // siguiente_ moves on before the command runs. cierra leaves ejecuta by an exception,
            // and acaba must then continue after it, not repeat it.
            if (ejecuta(guion_.ordenes[siguiente_++])) return true;
        }
        return false;
    }

    // The status a recording says the program ended with, if it got there.
    std::optional<std::int64_t> estado_grabado() const { return estado_grabado_; }
    bool apartada() const { return apartada_; }

    // Once the program has ended: carries out the commands up to a fin that
    // comes later, if there is one (a screenshot then shows the last picture
    // presented). Gives whether the script reached its fin. A recording
    // that still had more of the game to play has departed from the replay.
    bool acaba() {
        if (en_el_fin_) return true;
        const auto& o = guion_.ordenes;
        // Looks ahead before doing anything: with no fin to come, no capture or other command is
        // carried out. Finding one is also what guarantees that the loop below, which does not
        // check the index, stops.
        bool hay_fin = false;
        for (std::size_t i = siguiente_; i < o.size(); ++i)
            hay_fin = hay_fin || o[i].tipo == Orden::Tipo::fin;
        if (!hay_fin) return false;
        while (!en_el_fin_) {
            const Orden& orden = o[siguiente_++];
            if (orden.tipo == Orden::Tipo::captura) {
                captura(orden, m_.presentado());
            } else if (orden.tipo == Orden::Tipo::fin) {
                en_el_fin_ = true;
            } else if (orden.tipo == Orden::Tipo::formas) {
                m_.vista().pon_formas(orden.numero != 0);
            } else if (guion_.es_grabacion) {
                se_aparta(sondeos());
            }
        }
        return true;
    }

  private:
    // What a player sees of the picture.
    void captura(const Orden& o, const Pixeles& pixeles) {
        const Pixeles& vista = m_.vista().de(pixeles);
        if (ejecucion_.captura) {
            ejecucion_.captura(o, vista);
        } else {
            guarda_donde_dice(o, vista);
        }
    }

    // Told once, at the first place: what follows may well depart again.
    void se_aparta(std::int64_t sondeo) {
        if (apartada_) return;
        apartada_ = true;
        const std::string mensaje =
            con_nombre(ejecucion_.nombre, "la repetición se aparta de la grabación en el sondeo " +
                                              std::to_string(sondeo));
        std::fprintf(stderr, "%s\n", mensaje.c_str());
    }

    // Gives true when the command lets the program run.
    bool ejecuta(const Orden& o) {
        // clic, espera, sondeo and termina grant time and give true; the others act at once and
        // let the Director go on to the next command.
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
            // The count is captured by value, as the machine keeps the condition after this call
            // returns. With two changes queued, the first read raises the count but leaves one
            // waiting, so the grant goes on until the queue is empty or the second is over.
            m_.concede(MICROSEGUNDOS, [lecturas] {
                return raton().lecturas() > lecturas && !raton().hay_cambios();
            });
            return true;
        }
        case Orden::Tipo::espera:
            // No condition, so the whole time passes. "espera 0" grants nothing, and the machine
            // asks again straight away.
            m_.concede(o.numero);
            return true;
        case Orden::Tipo::sondeo: {
            const std::int64_t n = o.numero;
            // If the count is already at n, the condition holds at once and the machine asks again
            // within the same poll. That is how commands after a second "sondeo 7" still happen at
            // poll 7.
            m_.concede(SIN_LIMITE_US, [n] { return sondeos() >= n; });
            return true;
        }
        case Orden::Tipo::retiene:
            m_.retiene();
            return false;
        case Orden::Tipo::reloj:
            m_.fija_reloj(o.numero, o.lectura);
            return false;
        case Orden::Tipo::captura:
            // The picture as the program has drawn it so far, presented or not; acaba uses the
            // last one presented instead.
            captura(o, pantalla().pixeles);
            return false;
        case Orden::Tipo::termina: {
            // The program ends before it polls again, or the replay has gone
            // astray and what follows runs with it still going.
            const std::int64_t n = sondeos();
            m_.concede(SIN_LIMITE_US, [n] { return sondeos() > n; });
            // Kept for ejecuta_guion to compare with the real status. The poll is noted only for
            // recordings, so a written script may go on after termina without counting as a
            // departure.
            estado_grabado_ = o.numero;
            if (guion_.es_grabacion) fin_grabado_en_ = n;
            return true;
        }
        case Orden::Tipo::cierra:
            // As a closed window ends the program: at once, with status 0.
            m_.termina(0);
            return false;
        case Orden::Tipo::fin:
            en_el_fin_ = true;
            return false;
        case Orden::Tipo::formas:
            m_.vista().pon_formas(o.numero != 0);
            return false;
        case Orden::Tipo::suma:
            // Compares the bare pixels, not the view with shapes, so the setting of formas does
            // not change the result. numero is the poll of the last sondeo line, used for the
            // message.
            if (suma_de_pixeles(pantalla().pixeles) != o.suma) se_aparta(o.numero);
            return false;
        }
        return false;
    }

    // References, not copies: the script, the machine and the run's options must outlive the
    // Director.
    const Guion& guion_;
    MaquinaVirtual& m_;
    const Ejecucion& ejecucion_;
    std::size_t siguiente_ = 0;
    bool soltar_pendiente_ = false;
    bool en_el_fin_ = false;
    bool apartada_ = false;
    // Empty until a termina command has been carried out.
    std::optional<std::int64_t> estado_grabado_;
    // The poll after which a recording said the program ended.
    std::optional<std::int64_t> fin_grabado_en_;
};

// A recording cut short (the program killed, the disk full) ends in the
// middle of a line, and a half line may still read as a different command:
// "sondeo 12" cut from "sondeo 125". Gives how much of the text to read.
std::size_t hasta_la_ultima_linea_entera(std::string_view texto) {
    // "sondeo 5", a line end and then "sondeo 12" gives 9, which keeps the first line with its
    // end. A text without any line end gives 0, and nothing of it is read.
    if (texto.empty() || texto.back() == '\n') return texto.size();
    const auto ultimo = texto.rfind('\n');
    return ultimo == std::string_view::npos ? 0 : ultimo + 1;
}

// The blank belongs to the mark, so a comment such as "#sumario" does not match.
constexpr std::string_view MARCA_DE_SUMA = "#suma ";

// A recording's check of the picture: "#suma " and 16 hex digits, the line
// whole; anything else that begins with '#' is a comment.
std::optional<std::uint64_t> suma_de_la_linea(std::string_view linea) {
    if (!linea.starts_with(MARCA_DE_SUMA)) return std::nullopt;
    const std::string_view cifras = linea.substr(MARCA_DE_SUMA.size());
    // from_chars would be content with fewer digits, so the length is checked first. Sixteen hex
    // digits fill 64 bits exactly and cannot overflow.
    if (cifras.size() != 16) return std::nullopt;
    std::uint64_t suma = 0;
    const auto [p, error] = std::from_chars(cifras.data(), cifras.data() + cifras.size(), suma, 16);
    if (error != std::errc{} || p != cifras.data() + cifras.size()) return std::nullopt;
    return suma;
}

} // namespace

// Pure parsing: it touches no machine, and an error leaves by exception with nothing half done.
// The order of the lines is the order in ordenes.
Guion analiza_guion(std::string_view texto) {
    Guion guion;
    guion.es_grabacion = texto.starts_with(MARCA_DE_GRABACION);
    guion.configuracion.por_sondeos = guion.es_grabacion;
    if (guion.es_grabacion) {
        const std::size_t entero = hasta_la_ultima_linea_entera(texto);
        if (entero < texto.size()) {
            // Counts the line ends that are kept: one whole line before the cut makes the ignored
            // line number 2.
            guion.linea_cortada =
                1 + static_cast<int>(std::count(texto.begin(), texto.begin() + entero, '\n'));
            texto = texto.substr(0, entero);
        }
    }
    std::int64_t ultimo_sondeo = 0;
    int numero = 0;
    std::size_t desde = 0;
    // The bound is inclusive so that a last line without a line end, or an empty text, still gets
    // its turn; the empty piece after a final line end has no words and is skipped. Setting desde
    // past the last piece ends the loop.
    while (desde <= texto.size()) {
        auto hasta = texto.find('\n', desde);
        if (hasta == std::string_view::npos) hasta = texto.size();
        const std::string_view linea = texto.substr(desde, hasta - desde);
        desde = hasta + 1;
        ++numero;
        if (guion.es_grabacion) {
            // Must come before sin_comentario, which would drop the line at its '#'. In a script
            // that is not a recording it stays a comment.
            if (const auto suma = suma_de_la_linea(linea)) {
                Orden o{};
                o.tipo = Orden::Tipo::suma;
                o.linea = numero;
                o.numero = ultimo_sondeo;
                o.suma = *suma;
                guion.ordenes.push_back(std::move(o));
                continue;
            }
        }
        const auto p = palabras(sin_comentario(linea));
        if (p.empty()) continue;
        const Analizador a(numero);
        const std::string& orden = p[0];
        const bool de_configuracion =
            orden == "inicio" || orden == "huso" || orden == "sin_raton" || orden == "sin_pantalla";
        // These settings are handed over when the machine is installed, before any command runs,
        // so one that comes later could not take effect in its place. formas is not among them
        // because it also works as a command.
        if (de_configuracion && !guion.ordenes.empty()) {
            a.falla("'" + orden + "' va antes de las demas ordenes");
        }
        Orden o{};
        o.linea = numero;
        if (orden == "inicio") {
            a.cuenta(p, 1);
            // "inicio 12.5" gives 12 seconds and a fraction of 500000 microseconds.
            const std::int64_t us = a.instante(p[1]);
            guion.configuracion.inicio_s = us / MICROSEGUNDOS;
            guion.configuracion.inicio_fraccion_us = us % MICROSEGUNDOS;
            continue;
        }
        if (orden == "huso") {
            a.cuenta(p, 1);
            guion.configuracion.desfase_s = a.entero(p[1], -86'400, 86'400);
            continue;
        }
        // The conditional gives the field itself, so the single assignment clears whichever one
        // the word names.
        if (orden == "sin_raton" || orden == "sin_pantalla") {
            a.cuenta(p, 0);
            (orden == "sin_raton" ? guion.configuracion.con_raton
                                  : guion.configuracion.con_pantalla) = false;
            continue;
        }
        if (orden == "azar") {
            a.cuenta(p, 1);
            o.tipo = Orden::Tipo::azar;
            // Negative values are kept out because fija_azar takes them as a return to the
            // generator.
            o.numero = a.entero(p[1], 0, AZAR_MAXIMO);
        } else if (orden == "formas") {
            // A wrong number of words and a word that is neither yes nor no both end as an empty
            // optional, so one check covers them.
            const std::optional<bool> formas = p.size() == 1   ? true
                                               : p.size() == 2 ? si_o_no(p[1])
                                                               : std::nullopt;
            if (!formas) a.falla("'formas' lleva nada, 'si' o 'no'");
            // Before the first command it is a starting setting and adds nothing to ordenes, so
            // "huso" may still follow it. After "azar 5", say, it becomes a command that acts at
            // its place in the script.
            if (guion.ordenes.empty()) {
                guion.configuracion.formas = *formas;
                continue;
            }
            o.tipo = Orden::Tipo::formas;
            o.numero = *formas ? 1 : 0;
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
        } else if (orden == "sondeo") {
            a.cuenta(p, 1);
            o.tipo = Orden::Tipo::sondeo;
            o.numero = a.entero(p[1], 1, SONDEOS_MAXIMOS);
            // Polls only count up, so after 7 a 6 could not be met. An equal number is allowed:
            // both places fall on the same poll.
            if (o.numero < ultimo_sondeo) {
                a.falla("el sondeo " + p[1] + " viene tras el " + std::to_string(ultimo_sondeo));
            }
            ultimo_sondeo = o.numero;
        } else if (orden == "reloj") {
            if (p.size() != 2 && p.size() != 3)
                a.falla("'reloj' lleva un instante y quiza una lectura");
            o.tipo = Orden::Tipo::reloj;
            o.numero = a.instante(p[1]);
            // Without the third word lectura stays 0, which fija_reloj takes as already reached.
            if (p.size() == 3) o.lectura = a.entero(p[2], 1, 1LL << 40);
        } else if (orden == "termina") {
            a.cuenta(p, 1);
            o.tipo = Orden::Tipo::termina;
            o.numero = a.entero(p[1], -2'147'483'648LL, 2'147'483'647LL);
        } else if (orden == "retiene" || orden == "cierra" || orden == "fin") {
            a.cuenta(p, 0);
            o.tipo = orden == "retiene"  ? Orden::Tipo::retiene
                     : orden == "cierra" ? Orden::Tipo::cierra
                                         : Orden::Tipo::fin;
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
            // A single word, so the path cannot hold blanks.
            o.fichero = p[1];
        } else {
            // falla throws, so whatever reaches the push below had its tipo set by a branch above.
            // A new command needs a branch here, a value in Orden::Tipo and a case in
            // Director::ejecuta.
            a.falla("orden desconocida '" + visible(orden) + "'");
        }
        guion.ordenes.push_back(std::move(o));
    }
    return guion;
}

int ejecuta_guion(const Guion& guion, void (*programa)(), const Ejecucion& ejecucion) {
    MaquinaVirtual& m = MaquinaVirtual::instala(guion.configuracion);
    m.pon_eco_de_consola(ejecucion.eco_de_consola);
    // Lives on this stack frame while the installed machine outlives the call, so each way out
    // below that returns must first take the director off the machine.
    Director director(guion, m, ejecucion);
    m.pon_director([&director](MaquinaVirtual& maquina) { return director(maquina); });
    if (ejecucion.prepara) ejecucion.prepara(m);
    int estado = 0;
    bool agotado = false;
    try {
        programa();
        // As the window program ends, so that a recording taken here closes.
        exit(0);
    } catch (const FinDelPrograma& fin) {
        estado = fin.estado;
    } catch (const FinDelGuion&) {
        agotado = true;
    } catch (const LimiteRebasado& limite) {
        // This path returns without reaching the common code below, so it removes the director
        // itself. Commands still left, captures among them, are not carried out.
        m.pon_director({});
        const auto& c = guion.configuracion;
        const std::string mensaje = limite.que == LimiteRebasado::Que::sondeos
                                        ? "el programa llega a " +
                                              std::to_string(c.sondeos_maximos) +
                                              " sondeos; se detiene"
                                        : "el reloj del programa pasa de " +
                                              std::to_string(c.dias_maximos) + " días; se detiene";
        std::fprintf(stderr, "%s\n", con_nombre(ejecucion.nombre, mensaje).c_str());
        return ESTADO_GUION_MALO;
    }
    // The director lives here: the machine must not call it any more.
    m.pon_director({});
    // A departure outranks a script that ran out: it is the earlier news, and what came after it
    // may be its result.
    if (agotado) return director.apartada() ? ESTADO_REPETICION_APARTADA : ESTADO_GUION_AGOTADO;
    // Another exit status is only a warning: recorded 0 and ended 1 prints it, and 1 can still be
    // the result.
    if (const auto grabado = director.estado_grabado(); grabado && *grabado != estado) {
        std::fprintf(stderr,
                     "aviso: el programa termino con estado %d; en la grabacion, con %lld\n",
                     estado, static_cast<long long>(*grabado));
    }
    // Has to run before apartada is asked, as it may itself find that the recording had more to
    // play.
    const bool hasta_el_fin = director.acaba();
    if (director.apartada()) return ESTADO_REPETICION_APARTADA;
    // A recording with no fin ahead counts as cut short, even though the program ended. A written
    // script needs no fin and gives the program's own status.
    if (guion.es_grabacion && !hasta_el_fin) return ESTADO_GUION_AGOTADO;
    return estado;
}

// Leaves captura and nombre empty, so pictures go to the paths in the script and messages carry no
// name in front.
int ejecuta_guion(const Guion& guion, void (*programa)(), bool eco_de_consola,
                  const std::function<void(MaquinaVirtual&)>& prepara) {
    Ejecucion ejecucion;
    ejecucion.eco_de_consola = eco_de_consola;
    ejecucion.prepara = prepara;
    return ejecuta_guion(guion, programa, ejecucion);
}

} // namespace plataforma
