// The game on the virtual machine, driven by a script.
//
// A script is often a recording someone else sent, so what it can make the
// runner do is bounded: it is read only if it is a regular file of at most
// 64 MiB, its captures land only beneath one folder, and its run stops past
// the virtual machine's bounds.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "juego/procesos.h"
#include "plataforma/ajustes.h"
#include "plataforma/narrador.h"
#include "plataforma/texto_visible.h"
#include "plataforma/virtual/guion.h"
#include "plataforma/virtual/png.h"
#include "programa/geometria.h"

namespace {

using plataforma::visible;

constexpr int ESTADO_DE_USO = 2;
// Some hours of a recording at 60 mouse moves a second.
constexpr std::size_t GUION_MAXIMO = 64 * 1024 * 1024;

struct Opciones {
    std::optional<bool> formas;
    const char* carpeta = ".";
    // The narration's file; empty for standard output.
    std::optional<std::string_view> narracion;
    const char* guion = nullptr;
};

// An option is --NOMBRE, --NOMBRE=VALOR, or, when it needs a value,
// --NOMBRE VALOR. Its reader takes the value (nullptr when there is none)
// and gives false when it is not one it accepts.
struct Opcion {
    std::string_view nombre;
    bool necesita_valor;
    bool (*lee)(Opciones&, const char* valor);
};

constexpr Opcion OPCIONES[] = {
    {"--formas", false,
     [](Opciones& o, const char* valor) {
         o.formas = valor != nullptr ? plataforma::si_o_no(valor) : true;
         return o.formas.has_value();
     }},
    {"--carpeta", true,
     [](Opciones& o, const char* valor) {
         o.carpeta = valor;
         return *valor != '\0';
     }},
    {"--narracion", false,
     [](Opciones& o, const char* valor) {
         o.narracion = valor != nullptr ? valor : "";
         return valor == nullptr || *valor != '\0';
     }},
};

int uso(const char* programa) {
    std::fprintf(stderr,
                 "uso: %s [--formas[=si|no]] [--carpeta CARPETA] [--narracion[=FICHERO]] GUION\n",
                 programa);
    return ESTADO_DE_USO;
}

// Gives the options, or nothing when the command line is not one.
std::optional<Opciones> lee_opciones(int argc, char* argv[]) {
    Opciones opciones;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argumento = argv[i];
        if (!argumento.starts_with("-")) {
            if (opciones.guion != nullptr) return std::nullopt;
            opciones.guion = argv[i];
            continue;
        }
        const auto igual = argumento.find('=');
        const std::string_view nombre = argumento.substr(0, igual);
        const Opcion* opcion = nullptr;
        for (const Opcion& o : OPCIONES)
            if (o.nombre == nombre) opcion = &o;
        if (opcion == nullptr) return std::nullopt;
        const char* valor = nullptr;
        if (igual != std::string_view::npos) {
            valor = argv[i] + igual + 1;
        } else if (opcion->necesita_valor) {
            if (++i == argc) return std::nullopt;
            valor = argv[i];
        }
        if (!opcion->lee(opciones, valor)) return std::nullopt;
    }
    if (opciones.guion == nullptr) return std::nullopt;
    return opciones;
}

// The script's text, or nothing, said on standard error, when it is not
// one to read: a device or a FIFO would never end, or never begin.
std::optional<std::string> lee_guion(const char* ruta) {
    const int fd = ::open(ruta, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "%s: no se pudo leer el guion\n", ruta);
        return std::nullopt;
    }
    struct stat datos {};
    std::optional<std::string> texto;
    if (::fstat(fd, &datos) != 0 || !S_ISREG(datos.st_mode)) {
        std::fprintf(stderr, "%s: no es un fichero normal; no se lee\n", ruta);
    } else if (static_cast<std::uint64_t>(datos.st_size) > GUION_MAXIMO) {
        std::fprintf(stderr, "%s: pasa de 64 MiB; no se lee\n", ruta);
    } else {
        // Read to its end, which may come later than its size said when it
        // grows meanwhile (a session still recording), but not past the bound.
        std::string leido;
        char trozo[64 * 1024];
        ssize_t n = 1;
        while (n != 0 && leido.size() <= GUION_MAXIMO) {
            n = ::read(fd, trozo, sizeof trozo);
            if (n < 0 && errno != EINTR) break;
            if (n > 0) leido.append(trozo, static_cast<std::size_t>(n));
        }
        if (n < 0) {
            std::fprintf(stderr, "%s: no se pudo leer el guion\n", ruta);
        } else if (leido.size() > GUION_MAXIMO) {
            std::fprintf(stderr, "%s: pasa de 64 MiB; no se lee\n", ruta);
        } else {
            texto = std::move(leido);
        }
    }
    ::close(fd);
    return texto;
}

bool tiene_una_parte_que_sube(std::string_view ruta) {
    for (std::size_t desde = 0; desde <= ruta.size();) {
        const std::size_t barra = std::min(ruta.find('/', desde), ruta.size());
        if (ruta.substr(desde, barra - desde) == "..") return true;
        desde = barra + 1;
    }
    return false;
}

// A file of the narration stays below the folder the runner works in: a
// relative path that never climbs out of it.
bool ruta_permitida(std::string_view ruta) {
    return !ruta.empty() && !ruta.starts_with('/') && !tiene_una_parte_que_sube(ruta);
}

// What is wrong with a capture's name, if anything: it must stay beneath
// the folder and be a picture's.
std::optional<std::string> falta_de_la_captura(std::string_view nombre) {
    if (nombre.starts_with('/')) return "el nombre no es relativo";
    if (!nombre.ends_with(".png")) return "el nombre no acaba en .png";
    if (tiene_una_parte_que_sube(nombre)) return "el nombre tiene una parte '..'";
    if (nombre.starts_with('.')) return "el nombre empieza por un punto";
    return std::nullopt;
}

// Writes captures beneath one folder, never through a symbolic link: a
// recording from outside must not reach any other file.
class Capturas {
  public:
    explicit Capturas(int carpeta) : carpeta_(carpeta) {}

    void guarda(const plataforma::Orden& o, const plataforma::Pixeles& pixeles) {
        int fd = -1;
        const Apertura a = abre(o.fichero, fd);
        if (a == Apertura::sale) {
            std::fprintf(stderr, "no se escribe %s: sale de la carpeta\n",
                         visible(o.fichero).c_str());
            salio_ = true;
            return;
        }
        std::FILE* fichero = a == Apertura::abierta ? ::fdopen(fd, "wb") : nullptr;
        if (fichero == nullptr && fd >= 0) ::close(fd);
        bool bien = fichero != nullptr && plataforma::guarda_png(fichero, pixeles);
        if (fichero != nullptr) bien = std::fclose(fichero) == 0 && bien;
        if (!bien) {
            std::fprintf(stderr, "linea %d: no se pudo escribir %s\n", o.linea,
                         visible(o.fichero).c_str());
        }
    }

    // Whether a capture was refused for leaving the folder.
    bool salio() const { return salio_; }

    // Any other file the runner writes (the narration), beneath the folder
    // in the same way; null where it cannot be, or would leave the folder.
    std::FILE* abre_para_escribir(const std::string& nombre) const {
        int fd = -1;
        if (abre(nombre, fd) != Apertura::abierta) return nullptr;
        std::FILE* f = ::fdopen(fd, "w");
        if (f == nullptr) ::close(fd);
        return f;
    }

  private:
    enum class Apertura { abierta, fallida, sale };

    // Each folder on the way, and the file, opened beneath the one before,
    // none of them a link.
    Apertura abre(const std::string& nombre, int& fd) const {
        std::vector<std::string> partes;
        for (std::size_t desde = 0; desde <= nombre.size();) {
            const std::size_t barra = std::min(nombre.find('/', desde), nombre.size());
            if (barra > desde) partes.push_back(nombre.substr(desde, barra - desde));
            desde = barra + 1;
        }
        int aqui = carpeta_;
        for (std::size_t i = 0; i < partes.size(); ++i) {
            const bool ultima = i + 1 == partes.size();
            const int modo = ultima ? O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY
                                    : O_RDONLY | O_DIRECTORY;
            const int siguiente =
                ::openat(aqui, partes[i].c_str(), modo | O_NOFOLLOW | O_CLOEXEC, 0666);
            const bool enlace = siguiente < 0 && es_enlace(aqui, partes[i]);
            if (aqui != carpeta_) ::close(aqui);
            if (siguiente < 0) return enlace ? Apertura::sale : Apertura::fallida;
            aqui = siguiente;
        }
        if (aqui == carpeta_ || !es_normal(aqui)) {
            if (aqui != carpeta_) ::close(aqui);
            return Apertura::fallida;
        }
        fd = aqui;
        return Apertura::abierta;
    }

    static bool es_enlace(int carpeta, const std::string& parte) {
        struct stat datos {};
        return ::fstatat(carpeta, parte.c_str(), &datos, AT_SYMLINK_NOFOLLOW) == 0 &&
               S_ISLNK(datos.st_mode);
    }

    static bool es_normal(int fd) {
        struct stat datos {};
        return ::fstat(fd, &datos) == 0 && S_ISREG(datos.st_mode);
    }

    int carpeta_;
    bool salio_ = false;
};

// COLORINES_TRAZA=1: every present on standard error with its virtual time
// and its picture's checksum, as the window's trace gives them.
void traza_si_se_pide(plataforma::MaquinaVirtual& m) {
    const char* traza = std::getenv("COLORINES_TRAZA");
    if (traza == nullptr || std::string_view(traza) != "1") return;
    m.pon_observador([&m](const plataforma::Pixeles& pixeles, bool) {
        std::fprintf(stderr, "presenta %lld %016llx\n", static_cast<long long>(m.ahora_us()),
                     static_cast<unsigned long long>(plataforma::suma_de_pixeles(pixeles)));
    });
}

struct CierraFichero {
    void operator()(std::FILE* f) const {
        if (f != nullptr && f != stdout) std::fclose(f);
    }
};

// One line a message: the seconds since the run began, to the millisecond,
// and the text. The time is the calendar's, which a replayed recording
// reads as the session did, where its own clock only counts polls.
void escribe_mensaje(std::FILE* salida, std::int64_t desde_us, const plataforma::Mensaje& m) {
    const std::int64_t us =
        std::max<std::int64_t>(0, plataforma::maquina().calendario_us() - desde_us);
    std::fprintf(salida, "%lld.%03lld %s\n", static_cast<long long>(us / 1'000'000),
                 static_cast<long long>(us / 1'000 % 1'000), m.texto.c_str());
    std::fflush(salida);
}

// Read and checked, or nothing, said on standard error.
std::optional<plataforma::Guion> prepara_guion(const Opciones& opciones) {
    const char* ruta = opciones.guion;
    const auto texto = lee_guion(ruta);
    if (!texto) return std::nullopt;
    plataforma::Guion guion;
    try {
        guion = plataforma::analiza_guion(*texto);
    } catch (const plataforma::ErrorDeGuion& e) {
        std::fprintf(stderr, "%s:%d: %s\n", ruta, e.linea, e.mensaje.c_str());
        return std::nullopt;
    }
    for (const plataforma::Orden& o : guion.ordenes) {
        if (o.tipo != plataforma::Orden::Tipo::captura) continue;
        if (const auto falta = falta_de_la_captura(o.fichero)) {
            std::fprintf(stderr, "%s:%d: 'captura %s': %s\n", ruta, o.linea,
                         visible(o.fichero).c_str(), falta->c_str());
            return std::nullopt;
        }
    }
    if (guion.linea_cortada != 0) {
        std::fprintf(stderr,
                     "%s:%d: aviso: la grabacion se corto en esta linea, que no termina; "
                     "se ignora\n",
                     ruta, guion.linea_cortada);
    }
    guion.configuracion.tablero = programa::tablero_del_juego();
    if (opciones.formas) {
        // The command line wins over every line of the script.
        guion.configuracion.formas = *opciones.formas;
        std::erase_if(guion.ordenes, [](const plataforma::Orden& o) {
            return o.tipo == plataforma::Orden::Tipo::formas;
        });
    }
    return guion;
}

} // namespace

int main(int argc, char* argv[]) {
    const char* nombre = argc > 0 ? argv[0] : "colorines-guion";
    const auto opciones = lee_opciones(argc, argv);
    if (!opciones) return uso(nombre);
    if (opciones->narracion && !opciones->narracion->empty() &&
        !ruta_permitida(*opciones->narracion)) {
        std::fprintf(stderr, "%s: la narracion va a un fichero de esta carpeta\n", nombre);
        return ESTADO_DE_USO;
    }
    const int carpeta = ::open(opciones->carpeta, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (carpeta < 0) {
        std::fprintf(stderr, "%s: no se puede abrir la carpeta\n", opciones->carpeta);
        return plataforma::ESTADO_GUION_MALO;
    }
    const auto guion = prepara_guion(*opciones);
    if (!guion) return plataforma::ESTADO_GUION_MALO;

    Capturas capturas(carpeta);
    std::unique_ptr<std::FILE, CierraFichero> salida;
    std::unique_ptr<plataforma::Narrador> narrador;
    if (opciones->narracion) {
        const std::string_view ruta = *opciones->narracion;
        salida.reset(ruta.empty() ? stdout : capturas.abre_para_escribir(std::string(ruta)));
        if (!salida) {
            std::fprintf(stderr, "%s: no se pudo escribir la narracion\n", nombre);
            return ESTADO_DE_USO;
        }
        const std::int64_t desde = guion->configuracion.inicio_s * plataforma::MICROSEGUNDOS +
                                   guion->configuracion.inicio_fraccion_us;
        narrador = std::make_unique<plataforma::Narrador>(
            programa::escena_del_juego(), [f = salida.get(), desde](const plataforma::Mensaje& m) {
                escribe_mensaje(f, desde, m);
            });
    }
    plataforma::Ejecucion ejecucion;
    ejecucion.eco_de_consola = true;
    ejecucion.prepara = traza_si_se_pide;
    ejecucion.captura = [&capturas](const plataforma::Orden& o, const plataforma::Pixeles& p) {
        capturas.guarda(o, p);
    };
    ejecucion.nombre = opciones->guion;
    const int estado = plataforma::ejecuta_guion(*guion, principal, ejecucion);
    if (estado == plataforma::ESTADO_GUION_AGOTADO) {
        std::fprintf(stderr, "%s: el guion termino antes que el programa\n", opciones->guion);
    }
    if (capturas.salio()) return plataforma::ESTADO_GUION_MALO;
    return estado;
}
