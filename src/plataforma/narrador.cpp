#include "narrador.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>
#include <utility>

#include "cp437.h"
#include "decimal.h"
#include "fuente8x8.h"
#include "graficos.h"

namespace plataforma {

namespace {

Narrador* activo = nullptr;

std::uint8_t pixel(const Pixeles& p, int x, int y) {
    if (x < 0 || x >= ANCHO || y < 0 || y >= ALTO) return 0;
    return p[static_cast<std::size_t>(y) * ANCHO + static_cast<std::size_t>(x)];
}

void agrega_utf8(std::string& s, char32_t c) {
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The bytes as the player reads them: UTF-8, without the spaces around.
std::string a_utf8(const std::string& bytes) {
    const std::size_t inicio = bytes.find_first_not_of(' ');
    if (inicio == std::string::npos) return {};
    const std::size_t fin = bytes.find_last_not_of(' ');
    std::string s;
    for (std::size_t i = inicio; i <= fin; ++i)
        agrega_utf8(s, de_cp437(static_cast<std::uint8_t>(bytes[i])));
    return s;
}

std::string cuenta(int n, const char* una, const char* varias) {
    return decimal(n) + " " + (n == 1 ? una : varias);
}

std::string segundos_que_quedan(int s) {
    return std::string(s == 1 ? "queda " : "quedan ") + cuenta(s, "segundo", "segundos");
}

} // namespace

int Casillas::llenas() const {
    return static_cast<int>(
        std::count_if(colores.begin(), colores.end(), [](std::uint8_t c) { return c != 0; }));
}

int Casillas::grupo(Casilla c) const {
    const std::uint8_t color = en(c);
    if (color == 0) return 0;
    // A byte a cell rather than a bit: the module carries vectors of bytes already.
    std::vector<std::uint8_t> visto(colores.size(), 0);
    std::vector<Casilla> pendientes{c};
    visto[static_cast<std::size_t>(c.columna * filas + c.fila)] = 1;
    int n = 0;
    while (!pendientes.empty()) {
        const Casilla a = pendientes.back();
        pendientes.pop_back();
        ++n;
        const std::array<Casilla, 4> vecinas = {
            Casilla{a.columna - 1, a.fila}, Casilla{a.columna + 1, a.fila},
            Casilla{a.columna, a.fila - 1}, Casilla{a.columna, a.fila + 1}};
        for (const Casilla v : vecinas) {
            if (v.columna < 0 || v.columna >= columnas || v.fila < 0 || v.fila >= filas) continue;
            const auto i = static_cast<std::size_t>(v.columna * filas + v.fila);
            if (visto[i] || colores[i] != color) continue;
            visto[i] = 1;
            pendientes.push_back(v);
        }
    }
    return n;
}

Casillas lee_casillas(const Pixeles& pixeles, const Tablero& t) {
    Casillas c;
    c.columnas = t.columnas;
    c.filas = t.filas;
    c.colores.reserve(static_cast<std::size_t>(t.columnas * t.filas));
    // The fill shows in the middle of a cell, away from its outline.
    for (int i = 0; i < t.columnas; ++i) {
        for (int j = 0; j < t.filas; ++j) {
            const Punto centro = t.centro({i, j});
            c.colores.push_back(pixel(pixeles, centro.x, centro.y));
        }
    }
    return c;
}

std::optional<int> lee_segundos(const Pixeles& pixeles, const Esfera& e) {
    // The hand is whatever lies on the face inside its reach. Its far end
    // points the way: the mean of its pixels farthest from the centre, which
    // a pixel's rounding moves by a few degrees at most, where the mean of
    // the whole hand leans with its outline.
    const long r2 = static_cast<long>(e.radio) * e.radio;
    const auto es_aguja = [&](int dx, int dy) {
        return pixel(pixeles, e.centro.x + dx, e.centro.y + dy) != e.color_de_la_esfera;
    };
    long mas_lejos = -1, de_la_aguja = 0, del_disco = 0;
    for (int dy = -e.radio; dy <= e.radio; ++dy) {
        for (int dx = -e.radio; dx <= e.radio; ++dx) {
            const long d2 = static_cast<long>(dx) * dx + static_cast<long>(dy) * dy;
            if (d2 > r2) continue;
            ++del_disco;
            if (!es_aguja(dx, dy)) continue;
            ++de_la_aguja;
            mas_lejos = std::max(mas_lejos, d2);
        }
    }
    // A hand is a thin thing on the face: no face, no dial.
    if (mas_lejos <= 0 || 2 * de_la_aguja > del_disco || e.grados_por_paso <= 0)
        return std::nullopt;
    const double limite = std::sqrt(static_cast<double>(mas_lejos)) - 1.5;
    double sx = 0, sy = 0;
    for (int dy = -e.radio; dy <= e.radio; ++dy) {
        for (int dx = -e.radio; dx <= e.radio; ++dx) {
            const long d2 = static_cast<long>(dx) * dx + static_cast<long>(dy) * dy;
            if (d2 > r2 || !es_aguja(dx, dy)) continue;
            if (std::sqrt(static_cast<double>(d2)) < limite) continue;
            sx += dx;
            sy -= dy;
        }
    }
    double grados = std::atan2(sy, sx) * 180.0 / std::numbers::pi;
    if (grados < 0) grados += 360.0;
    const int pasos_por_vuelta = 360 / e.grados_por_paso;
    const int paso = static_cast<int>(std::lround(grados / e.grados_por_paso)) % pasos_por_vuelta;
    return paso * e.segundos_por_paso;
}

const char* nombre_del_color(std::uint8_t color) {
    static constexpr std::array<std::string_view, 16> NOMBRES = {
        "negro",      "azul",          "verde",    "cian",       "rojo",        "magenta",
        "marrón",     "gris claro",    "gris",     "azul claro", "verde claro", "cian claro",
        "rojo claro", "magenta claro", "amarillo", "blanco"};
    // Every name is a literal, so its view ends in the literal's own zero.
    return NOMBRES[color & 15].data();
}

std::string describe_casilla(const Casillas& casillas, Casilla c) {
    const std::string lugar =
        "columna " + decimal(c.columna + 1) + ", fila " + decimal(c.fila + 1);
    const std::uint8_t color = casillas.en(c);
    if (color == 0) return "vacía; " + lugar;
    const int n = casillas.grupo(c);
    const std::string grupo = n == 1 ? "sola" : "grupo de " + decimal(n);
    return std::string(nombre_del_color(color)) + ", " + grupo + "; " + lugar;
}

std::optional<Casilla> siguiente_grupo(const Casillas& casillas, std::optional<Casilla> desde) {
    const int total = casillas.columnas * casillas.filas;
    if (total == 0) return std::nullopt;
    const auto de_orden = [&](int k) {
        return Casilla{k % casillas.columnas, k / casillas.columnas};
    };
    const int inicio = desde ? desde->fila * casillas.columnas + desde->columna : total - 1;
    // Cells of the pointer's own group are those its flood reaches; a cell
    // of the same colour elsewhere is another group.
    std::vector<std::uint8_t> propio(static_cast<std::size_t>(total), 0);
    if (desde && casillas.grupo(*desde) > 0) {
        const std::uint8_t color = casillas.en(*desde);
        std::vector<Casilla> pendientes{*desde};
        propio[static_cast<std::size_t>(inicio)] = 1;
        while (!pendientes.empty()) {
            const Casilla a = pendientes.back();
            pendientes.pop_back();
            const std::array<Casilla, 4> vecinas = {
                Casilla{a.columna - 1, a.fila}, Casilla{a.columna + 1, a.fila},
                Casilla{a.columna, a.fila - 1}, Casilla{a.columna, a.fila + 1}};
            for (const Casilla v : vecinas) {
                if (v.columna < 0 || v.columna >= casillas.columnas || v.fila < 0 ||
                    v.fila >= casillas.filas)
                    continue;
                const auto k = static_cast<std::size_t>(v.fila * casillas.columnas + v.columna);
                if (propio[k] || casillas.en(v) != color) continue;
                propio[k] = 1;
                pendientes.push_back(v);
            }
        }
    }
    for (int paso = 1; paso <= total; ++paso) {
        const int k = (inicio + paso) % total;
        if (propio[static_cast<std::size_t>(k)]) continue;
        const Casilla c = de_orden(k);
        if (casillas.grupo(c) >= 2) return c;
    }
    return std::nullopt;
}

const char* aviso_del_teclado() {
    return "Pulse F3 para mover el puntero con las flechas";
}

Narrador::Narrador(const Escena& escena, Oyente oyente)
    : escena_(escena), oyente_(std::move(oyente)) {
    activo = this;
    pon_testigo(this);
}

Narrador::~Narrador() {
    if (activo != this) return;
    activo = nullptr;
    pon_testigo(nullptr);
}

void Narrador::dice(std::string texto, bool alerta) {
    if (texto.empty() || !oyente_) return;
    oyente_(Mensaje{ahora_, std::move(texto), alerta});
}

// The texts the graphics layer has drawn, each with what was told of it;
// a text drawn again where it is keeps its number, and what was told.
void Narrador::lee_lo_escrito() {
    std::vector<Nota> notas;
    for (const TextoEscrito& t : textos_escritos()) {
        if (t.numero == 0) continue;
        const auto misma = std::find_if(notas_.begin(), notas_.end(),
                                        [&](const Nota& n) { return n.numero == t.numero; });
        if (misma != notas_.end()) {
            notas.push_back(std::move(*misma));
        } else {
            notas.push_back(Nota{{t.x, t.y}, t.color, t.bytes.data(), t.numero, false, false});
        }
    }
    notas_ = std::move(notas);
}

// Every pixel of every glyph in the text's colour, and something else around
// them: a text over its own colour (black over black, wiping it) is gone.
bool Narrador::se_ve(const Nota& nota) const {
    bool trazo = false, fondo = false;
    for (std::size_t i = 0; i < nota.bytes.size(); ++i) {
        const int x0 = nota.donde.x + 8 * static_cast<int>(i);
        if (x0 >= ANCHO) break;
        const Glifo& g = glifo(static_cast<std::uint8_t>(nota.bytes[i]));
        for (int fila = 0; fila < 8; ++fila) {
            const int y = nota.donde.y + fila;
            if (y < 0 || y >= ALTO) continue;
            for (int col = 0; col < 8; ++col) {
                const int x = x0 + col;
                if (x < 0 || x >= ANCHO) continue;
                const bool tinta = (g[static_cast<std::size_t>(fila)] & (0x80 >> col)) != 0;
                const bool del_color = pixel(*visto_, x, y) == nota.color;
                if (tinta && !del_color) return false;
                trazo = trazo || tinta;
                fondo = fondo || (!tinta && !del_color);
            }
        }
    }
    return trazo && fondo;
}

bool Narrador::en_el_contador(const Nota& nota) const {
    return escena_.tablero.en_el_contador(nota.donde);
}

// The number the counter box shows, from its texts left to right.
std::optional<int> Narrador::bombas() const {
    std::vector<const Nota*> del_contador;
    for (const Nota& n : notas_) {
        if (n.visible && en_el_contador(n)) del_contador.push_back(&n);
    }
    // The box holds a text or two: sorted in place, without the general
    // sort's code.
    for (std::size_t i = 1; i < del_contador.size(); ++i) {
        for (std::size_t j = i; j > 0; --j) {
            if (del_contador[j - 1]->donde.x <= del_contador[j]->donde.x) break;
            std::swap(del_contador[j], del_contador[j - 1]);
        }
    }
    std::optional<int> numero;
    for (const Nota* n : del_contador) {
        for (const char c : n->bytes) {
            if (c < '0' || c > '9') continue;
            numero = numero.value_or(0) * 10 + (c - '0');
        }
    }
    return numero;
}

void Narrador::presentado(const Pixeles& pixeles, std::int64_t us) {
    ahora_ = us;
    visto_ = &pixeles;
    vista_ = true;
    lee_textos();
    const bool partida = bombas().has_value();
    // What appears as a game ends is its result.
    const bool termina = en_partida_ && !partida;
    if (termina) termina_partida();
    const bool empieza = !en_partida_ && partida;
    if (empieza) empieza_partida();
    for (Nota& n : notas_) {
        if (!n.visible || n.contada || en_el_contador(n)) continue;
        n.contada = true;
        // The frame's own labels come with a new game, which is told instead.
        if (!empieza) dice(a_utf8(n.bytes), termina);
    }
    if (!en_partida_ || empieza) return;
    Casillas ahora = lee_casillas(*visto_, escena_.tablero);
    if (ahora != casillas_) {
        casillas_ = std::move(ahora);
        lecturas_al_cambiar_ = raton().lecturas();
    }
    lee_el_contador();
    lee_el_reloj();
    resuelve_el_clic(false);
}

void Narrador::mira(const Pixeles& pixeles, std::int64_t us) {
    a_medias_ = true;
    presentado(pixeles, us);
    a_medias_ = false;
}

void Narrador::lee_textos() {
    lee_lo_escrito();
    for (Nota& n : notas_) {
        n.visible = se_ve(n);
        if (!n.visible) n.contada = false;
    }
}

void Narrador::empieza_partida() {
    en_partida_ = true;
    casillas_ = lee_casillas(*visto_, escena_.tablero);
    lecturas_al_cambiar_ = raton().lecturas();
    bombas_ = bombas();
    const Rectangulo& r = escena_.tablero.contador;
    relleno_sin_bomba_ = pixel(*visto_, r.x + 1, r.y + 1);
    modo_bomba_ = false;
    segundos_ = lee_segundos(*visto_, escena_.esfera);
    segundos_al_empezar_ = segundos_.value_or(0);
    cuartos_contados_ = 0;
    clic_.reset();
    pulsaciones_ = raton().pulsaciones();
    movimientos_ = raton().movimientos();
    contado_ = sitio_del_puntero();
    std::string texto = std::string(a_medias_ ? "Partida en curso: " : "Partida nueva: ") +
                        cuenta(bombas_.value_or(0), "bomba", "bombas");
    if (segundos_) texto += ", " + cuenta(*segundos_, "segundo", "segundos");
    dice(std::move(texto));
}

void Narrador::termina_partida() {
    // The last click's cells went with the board: what they left is the
    // board as the game last showed it.
    resuelve_el_clic(true);
    en_partida_ = false;
}

void Narrador::lee_el_contador() {
    const std::optional<int> n = bombas();
    if (n && n != bombas_) {
        bombas_ = n;
        dice(cuenta(*n, "bomba", "bombas"));
    }
    const Rectangulo& r = escena_.tablero.contador;
    const bool bomba = pixel(*visto_, r.x + 1, r.y + 1) != relleno_sin_bomba_;
    if (bomba != modo_bomba_) {
        modo_bomba_ = bomba;
        dice(bomba ? "Modo bomba activado" : "Modo bomba desactivado", true);
    }
}

void Narrador::lee_el_reloj() {
    segundos_ = lee_segundos(*visto_, escena_.esfera);
    if (!segundos_ || segundos_al_empezar_ <= 0) return;
    // A quarter, a half and three quarters gone, each told once, as the
    // hand's step reaches it.
    int cuartos = cuartos_contados_;
    while (cuartos < 3 && *segundos_ * 4 <= segundos_al_empezar_ * (3 - cuartos))
        ++cuartos;
    if (cuartos == cuartos_contados_) return;
    cuartos_contados_ = cuartos;
    dice(segundos_que_quedan(*segundos_));
}

// The game reads the mouse, then lets the board fall a step, and draws it,
// in each pass: a click's cells have settled once the game has read the
// click and every change queued with it, and has read the mouse once more
// since the board last changed, without drawing anything since it was
// shown. Told by the game's reads, not by time, a replay of a recorded
// session, poll by poll, tells what the session told, and a pause that holds
// a click back holds its answer too.
bool Narrador::asentado() const {
    const DriverRaton& d = raton();
    return d.pendientes() == 0 && d.lecturas() > clic_->lecturas &&
           d.lecturas() > lecturas_al_cambiar_ && !pantalla().cambiada;
}

void Narrador::resuelve_el_clic(bool ya) {
    if (!clic_) return;
    if (!ya && !asentado()) return;
    const int quedan = casillas_.llenas();
    const int van = clic_->llenas_antes - quedan;
    clic_.reset();
    if (van <= 0) {
        dice("nada");
        return;
    }
    dice(std::string(van == 1 ? "se va 1" : "se van " + decimal(van)) + ", " +
         (quedan == 1 ? "queda 1" : "quedan " + decimal(quedan)));
}

void Narrador::sondeado(std::int64_t us) {
    ahora_ = us;
    if (!en_partida_) return;
    const DriverRaton& d = raton();
    if (d.pulsaciones() != pulsaciones_) {
        pulsaciones_ = d.pulsaciones();
        const DriverRaton::Lectura l = d.ultima_pulsacion();
        if (escena_.tablero.casilla_en({l.x, l.y})) {
            resuelve_el_clic(true);
            clic_ = Clic{d.lecturas(), casillas_.llenas()};
        }
    }
    if (d.movimientos() != movimientos_) {
        movimientos_ = d.movimientos();
        const Sitio s = sitio_del_puntero();
        if (s != contado_ && s.lugar != Lugar::ninguno) dice(describe(s));
        contado_ = s;
    }
    resuelve_el_clic(false);
}

Narrador::Sitio Narrador::sitio_del_puntero() const {
    const DriverRaton::Lectura l = raton().actual();
    const Punto p{l.x, l.y};
    if (const auto c = escena_.tablero.casilla_en(p)) return {Lugar::casilla, *c};
    if (escena_.tablero.en_el_contador(p)) return {Lugar::contador, {}};
    return {};
}

std::string Narrador::describe_el_contador() const {
    return "Contador: " + cuenta(bombas_.value_or(0), "bomba", "bombas") +
           (modo_bomba_ ? ", modo bomba activado" : ", modo bomba desactivado");
}

std::string Narrador::describe(const Sitio& s) const {
    switch (s.lugar) {
    case Lugar::casilla:
        return describe_casilla(casillas_, s.casilla);
    case Lugar::contador:
        return describe_el_contador();
    case Lugar::ninguno:
        break;
    }
    return "Fuera del tablero";
}

void Narrador::cuenta_el_puntero() {
    if (!en_partida_) return;
    contado_ = sitio_del_puntero();
    dice(describe(contado_));
}

void Narrador::cuenta_el_estado() {
    if (!vista_) return;
    if (!en_partida_) {
        std::string texto;
        for (const Nota& n : notas_) {
            if (!n.visible || en_el_contador(n)) continue;
            if (!texto.empty()) texto += " ";
            texto += a_utf8(n.bytes);
        }
        dice(std::move(texto));
        return;
    }
    std::string texto;
    if (segundos_) texto = segundos_que_quedan(*segundos_) + ", ";
    texto += cuenta(bombas_.value_or(0), "bomba", "bombas");
    if (modo_bomba_) texto += ", modo bomba activado";
    texto += ", " + cuenta(casillas_.llenas(), "casilla", "casillas");
    texto += "; " + describe(sitio_del_puntero());
    dice(std::move(texto));
}

std::optional<Punto> Narrador::busca_el_siguiente_grupo() {
    if (!en_partida_) return std::nullopt;
    const Sitio s = sitio_del_puntero();
    const std::optional<Casilla> desde =
        s.lugar == Lugar::casilla ? std::optional<Casilla>(s.casilla) : std::nullopt;
    const auto c = siguiente_grupo(casillas_, desde);
    if (c) return escena_.tablero.centro(*c);
    if (desde && casillas_.grupo(*desde) >= 2) {
        dice("No quedan otros grupos; " + describe(s));
    } else {
        dice("No quedan grupos");
    }
    return std::nullopt;
}

} // namespace plataforma
