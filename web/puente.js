// The module's rules, as the page asks for them: the picture's size and
// place, the picture pixel under a point, the settings' text, keys and size
// modes, and the board. The page keeps no copy of any of them. Every
// instance of the module answers the same, its program running or ended:
// the last one whose runtime is up answers them all.
// Null until the first instance is up.
export let reglas = null;

// The instance m, its runtime up, answers from now on. Its answers come
// through buffers of its memory, read through views made here once: a
// call allocates nothing in the module, nor, but for the answer, in the page.
export function adopta(m) {
  const memoria = m.HEAPU8;
  const caja = new Int32Array(memoria.buffer, m._colorines_encuadre(0, 0, 1, 0), 4);
  const tablero = new Int32Array(memoria.buffer, m._colorines_tablero(), 9);
  const texto = m._colorines_texto();
  // ASCII alone: the settings' text and the modes' names have nothing else,
  // and anything else is no valid value. The buffer holds 256 bytes; the
  // rest of a longer text is left out, as the module would leave it.
  const escribe = t => {
    for (let i = 0; i < t.length && i < 256; i++) {
      const c = t.charCodeAt(i);
      memoria[texto + i] = c < 0x80 ? c : 0x3f;
    }
    return Math.min(t.length, 256);
  };
  reglas = {
    // The picture's rectangle in a free area of W x H device pixels at r
    // device pixels per CSS pixel, in the mode (its number).
    encuadre(W, H, r, modo) {
      m._colorines_encuadre(W, H, r, modo);
      return { x: caja[0], y: caja[1], ancho: caja[2], alto: caja[3] };
    },
    // The picture pixel under the scene's device pixel (x, y), the picture
    // at p, its visible part v.
    punto(x, y, p, v) {
      const n = m._colorines_punto(x, y, p.x, p.y, p.ancho, p.alto, v.x, v.y, v.ancho, v.alto);
      return { x: n & 1023, y: n >> 10 & 1023, dentro: (n & 1 << 20) !== 0 };
    },
    // Settings are one number (bit 0 shapes, bit 1 the keyboard, the mode
    // from bit 2), read from and written as the window's settings' text.
    lee_ajustes: t => m._colorines_lee_ajustes(escribe(t)),
    texto_de_ajustes(bits) {
      return String.fromCharCode.apply(null, memoria.subarray(texto, texto + m._colorines_escribe_ajustes(bits)));
    },
    // The settings after the key F n, or -1 where F n is not theirs.
    atajo: (n, bits) => m._colorines_atajo(n, bits),
    // A mode's number from its name, or -1.
    modo_de_nombre: t => m._colorines_modo_de_nombre(escribe(t)),
    // The board, in picture pixels, once the program has described it:
    // its first cell's corner, a cell's side, its columns and rows.
    tablero() {
      m._colorines_tablero();
      return { x: tablero[0], y: tablero[1], lado: tablero[2], columnas: tablero[3], filas: tablero[4] };
    },
  };
}
