// The system's errors in Spanish: a text for each that a file of the
// player's can meet, the recorder's long-standing ones among them, and a
// number for the rest.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "plataforma/error_del_sistema.h"

namespace {

using plataforma::texto_del_error;

TEST(ErrorDelSistema, LosDeLosFicherosTienenSuTextoEnEspanol) {
    const int errores[] = {ENOENT, ENOTDIR, EACCES,       EPERM, EROFS, ENOSPC, EDQUOT,
                           EISDIR, ELOOP,   ENAMETOOLONG, EFBIG, EIO,   ENXIO};
    std::set<std::string> vistos;
    for (const int error : errores) {
        const std::string texto = texto_del_error(error);
        EXPECT_FALSE(texto.starts_with("error del sistema")) << error;
        EXPECT_NE(texto, std::strerror(error)) << error;
        vistos.insert(texto);
    }
    EXPECT_EQ(vistos.size(), std::size(errores)) << "two errors read the same";
}

// What a recording already said, word for word.
TEST(ErrorDelSistema, LosTextosDeLaGrabadoraSiguenIgual) {
    EXPECT_EQ(texto_del_error(ENOENT), "la carpeta no existe");
    EXPECT_EQ(texto_del_error(EISDIR), "es una carpeta");
    EXPECT_EQ(texto_del_error(ENOSPC), "el disco está lleno");
    EXPECT_EQ(texto_del_error(EFBIG), "el fichero ha llegado a su tamaño máximo");
    EXPECT_EQ(texto_del_error(EACCES), "no hay permiso");
}

TEST(ErrorDelSistema, LosDemasPorSuNumero) {
    EXPECT_EQ(texto_del_error(EXDEV), "error del sistema " + std::to_string(EXDEV));
    EXPECT_EQ(texto_del_error(0), "error del sistema 0");
    EXPECT_EQ(texto_del_error(-5), "error del sistema -5");
}

} // namespace
