#include "fichero_de_grabacion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plataforma {

namespace {

std::string describe(int error) {
    switch (error) {
    case ENOENT:
        return "la carpeta no existe";
    case EISDIR:
        return "es una carpeta";
    case ENOSPC:
        return "el disco está lleno";
    case EFBIG:
        return "el fichero ha llegado a su tamaño máximo";
    case EACCES:
        return "no hay permiso";
    default:
        return std::strerror(error);
    }
}

class Fichero final : public SalidaDeGrabacion {
  public:
    Fichero(int fd, std::string ruta) : fd_(fd), ruta_(std::move(ruta)) {}
    ~Fichero() override { ::close(fd_); }
    Fichero(const Fichero&) = delete;
    Fichero& operator=(const Fichero&) = delete;

    // Unbuffered: once write has returned, the lines are the system's, and a
    // crash or kill of the program cannot lose them.
    bool escribe(std::string_view lineas) override {
        while (!lineas.empty()) {
            const ssize_t n = ::write(fd_, lineas.data(), lineas.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error_ = n < 0 ? errno : ENOSPC;
                return false;
            }
            lineas.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    std::string motivo_del_fallo() const override {
        return "no se pudo escribir en " + ruta_ + ": " + describe(error_);
    }

  private:
    int fd_;
    std::string ruta_;
    int error_ = 0;
};

} // namespace

FicheroDeGrabacion abre_fichero_de_grabacion(const std::string& ruta) {
    // A plain open of the path as given: no shell, nothing expanded.
    const int fd = ::open(ruta.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return {nullptr, "no se puede grabar en " + ruta + ": " + describe(errno)};
    struct stat datos {};
    if (::fstat(fd, &datos) == 0 && S_ISDIR(datos.st_mode)) {
        ::close(fd);
        return {nullptr, "no se puede grabar en " + ruta + ": " + describe(EISDIR)};
    }
    return {std::make_unique<Fichero>(fd, ruta), {}};
}

} // namespace plataforma
