#include "grabacion_web.h"

#include <emscripten.h>

#include <string>

// The page takes the lines at once and stores them in the background: a
// write of the browser's storage never holds the game up, and the page keeps
// their order.
EM_JS(void, pagina_graba, (const char* lineas, int bytes),
      { Module.pagina.graba(UTF8ToString(lineas, bytes)); });

namespace plataforma {

namespace {

class GrabacionWeb final : public SalidaDeGrabacion {
  public:
    bool escribe(std::string_view lineas) override {
        pagina_graba(lineas.data(), static_cast<int>(lineas.size()));
        return true;
    }
    // The page keeps the session in memory as well, so nothing fails here.
    std::string motivo_del_fallo() const override { return {}; }
};

} // namespace

std::unique_ptr<SalidaDeGrabacion> salida_de_grabacion_web() {
    return std::make_unique<GrabacionWeb>();
}

} // namespace plataforma
