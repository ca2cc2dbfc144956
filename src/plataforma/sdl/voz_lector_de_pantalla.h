// Whether the desktop says a screen reader runs: the accessibility bus's
// ScreenReaderEnabled, asked on the session bus through the D-Bus library,
// loaded for the question, on a thread of its own, so that start-up never
// waits for the answer.
#pragma once

#include <memory>
#include <optional>

namespace plataforma {

class PreguntaPorElLector {
  public:
    // Asks at once.
    PreguntaPorElLector();
    // Nothing while the answer has not come; false where there is no bus
    // or no answer.
    std::optional<bool> respuesta() const;

    struct Estado;

  private:
    std::shared_ptr<Estado> estado_;
};

} // namespace plataforma
