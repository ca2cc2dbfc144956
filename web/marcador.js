// The keyboard pointer's mark. A script cannot move the system pointer:
// where the keyboard has put the game's pointer, the module draws a mark
// round what it is on (the cell, or the counter box whole) into the view,
// as the window does, never into the picture. Shown while the game shows
// its pointer; the mouse's next move puts the system pointer there again.
import { lienzo } from './elementos.js';
import { programa } from './arranque.js';
import { ajustes } from './ajustes.js';
import { de_la_vista, pinta_en_la_vista, puntero_visible } from './vista.js';

// The picture pixel the keyboard last put the pointer on, or null.
export let marcador_en = null;
// Where the view shows the mark, and in which module's view.
let mostrado = { modulo: null, x: -1, y: -1 };

export function pon_marca(x, y) {
  marcador_en = { x, y };
  coloca_marcador();
}

export function olvida_marca() { marcador_en = null; }

export function quita_marcador() {
  marcador_en = null;
  coloca_marcador();
}

export function coloca_marcador() {
  const visible = !!(marcador_en && ajustes & 2 && puntero_visible && programa);
  lienzo.style.cursor = puntero_visible && !visible ? 'default' : 'none';
  const m = de_la_vista;
  if (!m) return;
  const x = visible ? marcador_en.x : -1, y = visible ? marcador_en.y : -1;
  if (mostrado.modulo === m && mostrado.x === x && mostrado.y === y) return;
  // A new program's view starts with no mark.
  if (mostrado.modulo !== m && x < 0) return;
  mostrado = { modulo: m, x, y };
  // The view drawn again where the mark was and where it is.
  const partes = new Int32Array(m.HEAPU8.buffer, m._colorines_marca(x, y), 8);
  for (const k of [0, 4]) {
    const [rx, ry, ancho, alto] = partes.subarray(k, k + 4);
    if (ancho > 0 && alto > 0) pinta_en_la_vista({ x: rx, y: ry, ancho, alto });
  }
}
