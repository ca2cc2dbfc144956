// The keyboard pointer's marker. A script cannot move the system pointer:
// where the keyboard has put the game's pointer, the page draws a ring
// round it, over the picture and never in it. Shown while the game shows
// its pointer; the mouse's next move puts the system pointer there again.
import { ALTO, ANCHO, escena, lienzo, marcador } from './elementos.js';
import { programa } from './arranque.js';
import { reglas } from './puente.js';
import { ajustes } from './ajustes.js';
import { puntero_visible } from './vista.js';

// The picture pixel the keyboard last put the pointer on, or null.
export let marcador_en = null;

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
  marcador.hidden = !visible;
  lienzo.style.cursor = puntero_visible && !visible ? 'default' : 'none';
  if (!visible) return;
  const r = lienzo.getBoundingClientRect(), e = escena.getBoundingClientRect();
  // A cell's side, on the page.
  const lado = reglas.tablero().lado * r.width / ANCHO;
  marcador.style.width = marcador.style.height = lado + 'px';
  marcador.style.left = r.left - e.left + (marcador_en.x + 0.5) * r.width / ANCHO - lado / 2 + 'px';
  marcador.style.top = r.top - e.top + (marcador_en.y + 0.5) * r.height / ALTO - lado / 2 + 'px';
}
