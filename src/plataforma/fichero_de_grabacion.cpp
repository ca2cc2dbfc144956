#include "fichero_de_grabacion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "error_del_sistema.h"

namespace plataforma {

namespace {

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
        return "no se pudo escribir en " + ruta_ + ": " + texto_del_error(error_);
    }

  private:
    int fd_;
    std::string ruta_;
    int error_ = 0;
};

} // namespace

FicheroDeGrabacion abre_fichero_de_grabacion(const std::string& ruta) {
    const auto rechaza = [&ruta](int error) {
        return FicheroDeGrabacion{nullptr,
                                  "no se puede grabar en " + ruta + ": " + texto_del_error(error)};
    };
    // A plain open of the path as given: no shell, nothing expanded. Not
    // blocking: a pipe nobody reads from would hold the program up before
    // its window opens, and a socket cannot be opened at all; both say ENXIO.
    const int fd =
        ::open(ruta.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0 && errno == ENXIO) return {nullptr, "nadie lee de " + ruta};
    if (fd < 0) return rechaza(errno);
    struct stat datos {};
    if (::fstat(fd, &datos) == 0 && S_ISDIR(datos.st_mode)) {
        ::close(fd);
        return rechaza(EISDIR);
    }
    // The writes wait for a pipe's reader, as a recording always has: the
    // lines must not be lost to a reader that is slow.
    const int modo = ::fcntl(fd, F_GETFL);
    if (modo == -1 || ::fcntl(fd, F_SETFL, modo & ~O_NONBLOCK) == -1) {
        const int error = errno;
        ::close(fd);
        return rechaza(error);
    }
    return {std::make_unique<Fichero>(fd, ruta), {}};
}

} // namespace plataforma
