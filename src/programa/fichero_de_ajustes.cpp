#include "fichero_de_ajustes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "plataforma/error_del_sistema.h"
#include "plataforma/texto_visible.h"

namespace programa {

namespace {

std::string aviso(const std::string& ruta, const std::string& que) {
    return "colorines: " + ruta + ": " + que;
}

// Gives the error of the first folder it could not make.
int crea_carpetas(const std::string& ruta) {
    for (std::size_t barra = ruta.find('/', 1); barra != std::string::npos;
         barra = ruta.find('/', barra + 1)) {
        const std::string carpeta = ruta.substr(0, barra);
        if (::mkdir(carpeta.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    }
    return 0;
}

std::string carpeta_de(const std::string& ruta) {
    const auto barra = ruta.rfind('/');
    if (barra == std::string::npos) return ".";
    return barra == 0 ? "/" : ruta.substr(0, barra);
}

// The file's first bytes, up to one past what is read of it, so that a
// longer file is known as such.
struct Bytes {
    bool existe = false;
    // Why it could not be read, empty when it was.
    std::string error;
    std::string texto;
};

Bytes lee_bytes(const std::string& ruta) {
    Bytes bytes;
    // Not blocking: a pipe in the file's place must not wait for a writer.
    const int fd = ::open(ruta.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        bytes.existe = errno != ENOENT;
        // A socket cannot be opened: it is no file either.
        if (bytes.existe)
            bytes.error = errno == ENXIO ? "no es un fichero" : plataforma::texto_del_error(errno);
        return bytes;
    }
    bytes.existe = true;
    struct stat datos {};
    // Taken at once: after an fstat that worked, errno is whatever an earlier
    // call left, and a pipe in the file's place was reported with it.
    const int error_de_fstat = ::fstat(fd, &datos) != 0 ? errno : 0;
    if (error_de_fstat != 0 || !S_ISREG(datos.st_mode)) {
        ::close(fd);
        bytes.error = error_de_fstat != 0      ? plataforma::texto_del_error(error_de_fstat)
                      : S_ISDIR(datos.st_mode) ? plataforma::texto_del_error(EISDIR)
                                               : "no es un fichero";
        return bytes;
    }
    char bloque[4096];
    while (bytes.texto.size() <= LECTURA_MAXIMA) {
        const ssize_t n = ::read(fd, bloque, sizeof bloque);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            bytes.error = plataforma::texto_del_error(errno);
            break;
        }
        if (n == 0) break;
        bytes.texto.append(bloque, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::string tamano_dicho(std::size_t bytes) {
    return bytes % 1024 == 0 ? std::to_string(bytes / 1024) + " KiB"
                             : std::to_string(bytes) + " bytes";
}

std::string lineas_mas(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " línea no válida más" : " líneas no válidas más");
}

// Held from the start of a save to its end: saves of one path, from any
// number of windows, take their turns, each over what the last one wrote.
// The lock file stays: removing it would let a save lock a file that a
// second one no longer sees.
class Cerrojo {
  public:
    explicit Cerrojo(const std::string& ruta)
        : fd_(::open(ruta.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            break;
        }
    }
    ~Cerrojo() {
        if (fd_ >= 0) ::close(fd_);
    }
    Cerrojo(const Cerrojo&) = delete;
    Cerrojo& operator=(const Cerrojo&) = delete;
    int error() const { return error_; }

  private:
    int fd_;
    int error_ = 0;
};

// Where a save writes: the path, or the file its links lead to.
struct Destino {
    std::string ruta;
    int error = 0;
    // Its lstat, where it exists.
    bool existe = false;
    struct stat datos {};
};

Destino resuelve_enlaces(const std::string& ruta) {
    Destino d{ruta};
    for (int seguidos = 0;; ++seguidos) {
        if (::lstat(d.ruta.c_str(), &d.datos) != 0) {
            if (errno != ENOENT) d.error = errno;
            return d;
        }
        if (!S_ISLNK(d.datos.st_mode)) {
            d.existe = true;
            return d;
        }
        if (seguidos == ENLACES_SEGUIDOS) {
            d.error = ELOOP;
            return d;
        }
        char enlace[PATH_MAX];
        const ssize_t n = ::readlink(d.ruta.c_str(), enlace, sizeof enlace);
        if (n < 0 || n == static_cast<ssize_t>(sizeof enlace)) {
            d.error = n < 0 ? errno : ENAMETOOLONG;
            return d;
        }
        const std::string_view siguiente(enlace, static_cast<std::size_t>(n));
        if (siguiente.empty() || siguiente.front() != '/') {
            // A relative link is read from the folder of the link itself.
            std::string junto = carpeta_de(d.ruta);
            junto += '/';
            junto += siguiente;
            d.ruta = std::move(junto);
        } else {
            d.ruta = std::string(siguiente);
        }
    }
}

bool escribe_todo(int fd, const std::string& texto, Escritura escritura) {
    std::size_t hecho = 0;
    while (hecho < texto.size()) {
        const ssize_t n = escritura(fd, texto.data() + hecho, texto.size() - hecho);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        hecho += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes texto to a file of its own beside the destination, with the
// destination's permissions, and renames it over the destination. Gives the
// error, 0 when saved.
int reemplaza(const Destino& destino, const std::string& texto, Escritura escritura) {
    const auto barra = destino.ruta.rfind('/');
    std::string temporal = carpeta_de(destino.ruta) + "/" +
                           destino.ruta.substr(barra == std::string::npos ? 0 : barra + 1) +
                           ".nuevo.XXXXXX";
    // A name no other save has: mkostemp creates it with O_EXCL.
    const int fd = ::mkostemp(temporal.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    int error = 0;
    if (destino.existe && ::fchmod(fd, destino.datos.st_mode & 07777) != 0) error = errno;
    if (error == 0 && !escribe_todo(fd, texto, escritura)) error = errno;
    // A full disk may only say so when the data reach it.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporal.c_str(), destino.ruta.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporal.c_str());
    return error;
}

} // namespace

std::optional<std::string> ruta_de_ajustes(const char* xdg_config_home, const char* home) {
    if (xdg_config_home != nullptr && xdg_config_home[0] == '/')
        return std::string(xdg_config_home) + "/colorines/ajustes";
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/colorines/ajustes";
    return std::nullopt;
}

AjustesLeidos lee_texto_de_ajustes(const std::string& ruta, std::string_view texto,
                                   std::size_t limite) {
    AjustesLeidos leidos;
    std::string_view leido = texto;
    if (texto.size() > limite) {
        // The line the limit cuts is not the player's: it is left out unsaid.
        const auto fin = texto.substr(0, limite).rfind('\n');
        leido = fin == std::string_view::npos ? std::string_view() : texto.substr(0, fin + 1);
        const auto lineas = std::count(leido.begin(), leido.end(), '\n');
        leidos.avisos.push_back(
            aviso(ruta, "pasa de " + tamano_dicho(limite) + "; " +
                            (lineas == 0 ? std::string("no se lee ninguna línea")
                                         : "se lee hasta la línea " + std::to_string(lineas))));
    }
    const auto lectura = plataforma::lee_ajustes(leido);
    leidos.ajustes = lectura.ajustes;
    const std::size_t dichas = std::min(lectura.malas.size(), LINEAS_MALAS_DICHAS);
    for (std::size_t i = 0; i < dichas; ++i) {
        const auto& mala = lectura.malas[i];
        leidos.avisos.push_back("colorines: " + ruta + ":" + std::to_string(mala.numero) +
                                ": línea no válida: " + plataforma::visible(mala.texto));
    }
    if (lectura.malas.size() > dichas)
        leidos.avisos.push_back(aviso(ruta, lineas_mas(lectura.malas.size() - dichas)));
    return leidos;
}

AjustesLeidos lee_fichero_de_ajustes(const std::string& ruta) {
    const Bytes bytes = lee_bytes(ruta);
    if (!bytes.error.empty()) return {{}, {aviso(ruta, "no se pudo leer: " + bytes.error)}};
    return lee_texto_de_ajustes(ruta, bytes.texto);
}

std::optional<std::string>
guarda_fichero_de_ajustes(const std::string& ruta, const plataforma::Ajustes& ajustes,
                          std::span<const plataforma::AtajoDeAjustes> cambiados,
                          Escritura escritura) {
    const auto falla = [&ruta](const std::string& por_que) {
        return aviso(ruta, "no se pudo guardar: " + por_que);
    };
    if (const int error = crea_carpetas(ruta); error != 0)
        return falla(plataforma::texto_del_error(error));
    const Cerrojo cerrojo(ruta + ".bloqueo");
    if (cerrojo.error() != 0) return falla(plataforma::texto_del_error(cerrojo.error()));
    const Destino destino = resuelve_enlaces(ruta);
    // Where a link leads is named: the path alone would not say what failed.
    const std::string donde = destino.ruta == ruta ? "" : destino.ruta + ": ";
    if (destino.error != 0) return falla(donde + plataforma::texto_del_error(destino.error));
    if (destino.existe && !S_ISREG(destino.datos.st_mode))
        return falla(donde + (S_ISDIR(destino.datos.st_mode) ? plataforma::texto_del_error(EISDIR)
                                                             : "no es un fichero"));
    const Bytes antes = destino.existe ? lee_bytes(destino.ruta) : Bytes{};
    if (!antes.error.empty()) return falla(donde + antes.error);
    // Only the part that was read could be written back.
    if (antes.texto.size() > LECTURA_MAXIMA)
        return falla(donde + "pasa de " + tamano_dicho(LECTURA_MAXIMA));
    std::string texto = antes.texto;
    for (const plataforma::AtajoDeAjustes cambiado : cambiados)
        texto = plataforma::cambia_ajuste(texto, ajustes, cambiado);
    if (antes.existe && texto == antes.texto) return std::nullopt;
    if (const int error = reemplaza(destino, texto, escritura); error != 0)
        return falla(donde + plataforma::texto_del_error(error));
    return std::nullopt;
}

std::optional<std::string> GuardaDeAjustes::guarda(const plataforma::Ajustes& ajustes,
                                                   plataforma::AtajoDeAjustes cambiado) {
    if (ruta_) return guarda_fichero_de_ajustes(*ruta_, ajustes, {&cambiado, 1});
    if (sin_ruta_dicho_) return std::nullopt;
    sin_ruta_dicho_ = true;
    return "colorines: los ajustes no se pueden guardar: ni XDG_CONFIG_HOME ni HOME "
           "dan una carpeta absoluta";
}

} // namespace programa
