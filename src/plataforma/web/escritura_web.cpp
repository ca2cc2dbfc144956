// The module's one write to a stream: the recorder's warning on stderr, when
// a recording stops. Emscripten's own write goes through its system-call
// layer, a line buffer per stream in the page's script, for that one line;
// the build sends write here instead (the linker's --wrap), and the line
// goes to the browser's console as the system-call layer put it, without
// its newline.
#include <emscripten.h>

#include <sys/types.h>

EM_JS(void, pagina_avisa, (const char* texto, int bytes),
      { console.warn(UTF8ToString(texto, bytes)); });

extern "C" {

// The name is the linker's: --wrap=F sends every call of F to __wrap_F.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
ssize_t __wrap_write(int /*fd*/, const void* datos, size_t bytes) {
    const auto* texto = static_cast<const char*>(datos);
    int largo = static_cast<int>(bytes);
    if (largo > 0 && texto[largo - 1] == '\n') --largo;
    pagina_avisa(texto, largo);
    return static_cast<ssize_t>(bytes);
}
}
