#include "fichero_de_ajustes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "plataforma/texto_visible.h"

namespace programa {

namespace {

// A settings file is a few dozen bytes; reading stops here, so that a file
// that never ends (a device in its place) cannot hold the game up.
constexpr std::size_t LECTURA_MAXIMA = 64 * 1024;

std::string aviso(const std::string& ruta, const std::string& que) {
    return "colorines: " + ruta + ": " + que;
}

std::string motivo(int error) {
    return std::strerror(error);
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

bool escribe_todo(int fd, const std::string& texto) {
    std::size_t hecho = 0;
    while (hecho < texto.size()) {
        const ssize_t n = ::write(fd, texto.data() + hecho, texto.size() - hecho);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        hecho += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::optional<std::string> ruta_de_ajustes(const char* xdg_config_home, const char* home) {
    if (xdg_config_home != nullptr && xdg_config_home[0] == '/')
        return std::string(xdg_config_home) + "/colorines/ajustes";
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/colorines/ajustes";
    return std::nullopt;
}

AjustesLeidos lee_fichero_de_ajustes(const std::string& ruta) {
    AjustesLeidos leidos;
    // Not blocking: a pipe in the file's place must not wait for a writer.
    const int fd = ::open(ruta.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            leidos.avisos.push_back(aviso(ruta, "no se pudo leer: " + motivo(errno)));
        return leidos;
    }
    struct stat datos {};
    // Taken at once: after an fstat that worked, errno is whatever an earlier
    // call left, and a pipe in the file's place was reported with it.
    const int error_de_fstat = ::fstat(fd, &datos) != 0 ? errno : 0;
    if (error_de_fstat != 0 || !S_ISREG(datos.st_mode)) {
        const int error = error_de_fstat != 0      ? error_de_fstat
                          : S_ISDIR(datos.st_mode) ? EISDIR
                                                   : 0;
        ::close(fd);
        leidos.avisos.push_back(
            aviso(ruta, "no se pudo leer: " +
                            (error != 0 ? motivo(error) : std::string("no es un fichero"))));
        return leidos;
    }
    std::string texto;
    char bloque[4096];
    while (texto.size() < LECTURA_MAXIMA) {
        const ssize_t n = ::read(fd, bloque, sizeof bloque);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            leidos.avisos.push_back(aviso(ruta, "no se pudo leer: " + motivo(error)));
            return leidos;
        }
        if (n == 0) break;
        texto.append(bloque, static_cast<std::size_t>(n));
    }
    ::close(fd);
    const auto lectura = plataforma::lee_ajustes(texto);
    leidos.ajustes = lectura.ajustes;
    for (const auto& mala : lectura.malas) {
        leidos.avisos.push_back("colorines: " + ruta + ":" + std::to_string(mala.numero) +
                                ": línea no válida: " + plataforma::visible(mala.texto));
    }
    return leidos;
}

std::optional<std::string> guarda_fichero_de_ajustes(const std::string& ruta,
                                                     const plataforma::Ajustes& ajustes) {
    const auto falla = [&ruta](int error) {
        return aviso(ruta, "no se pudo guardar: " + motivo(error));
    };
    if (const int error = crea_carpetas(ruta); error != 0) return falla(error);
    const std::string nuevo = ruta + ".nuevo";
    const int fd = ::open(nuevo.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return falla(errno);
    const bool escrito = escribe_todo(fd, plataforma::escribe_ajustes(ajustes));
    const int error_de_escritura = errno;
    // A full disk may only say so when the data reach it.
    const bool guardado = escrito && ::fsync(fd) == 0;
    const int error_de_guardado = escrito ? errno : error_de_escritura;
    if (::close(fd) != 0 && guardado) return falla(errno);
    if (!guardado) return falla(error_de_guardado);
    if (::rename(nuevo.c_str(), ruta.c_str()) != 0) return falla(errno);
    return std::nullopt;
}

} // namespace programa
