// A finger on the picture aims, and lifting it clicks, with the loupe
// (lupa.js) beside it; two fingers zoom and pan (pellizco.js), and never
// click. The game hears only the aim's moves and, at the lift, a press and
// its release: its driver queues both, so a game that reads the mouse once
// a pass still sees the click.
import { consola, lienzo, lupa } from './elementos.js';
import { programa } from './arranque.js';
import { en_la_imagen } from './medida.js';
import { envia_raton, raton } from './puntero.js';
import { muestra_lupa } from './lupa.js';
import { deja_el_pellizco, empieza_pellizco, pellizco, sigue_pellizco } from './pellizco.js';
import { muestra_teclas } from './teclas.js';
import { puntero_visible } from './vista.js';

// The fingers on the page, by pointer: where each is.
export const dedos = new Map();
// The aiming finger: its pointer, the page point it is at, and whether it
// is on the picture; or null.
export let apunta = null;

// At the prompt the game's pointer is hidden and a click does nothing; a
// program that has ended, or the console, has no picture to aim at.
const puede_apuntar = () => programa !== null && consola.hidden && puntero_visible;

// Only a finger on the picture is the game's: on a control it is the
// control's, and on the bars around the picture the page's, which a pinch
// there zooms.
const es_del_juego = e => e.target === lienzo;

export function apunta_a(cx, cy) {
  const p = en_la_imagen(cx, cy);
  apunta.cx = cx;
  apunta.cy = cy;
  apunta.dentro = p.dentro && puede_apuntar();
  if (!apunta.dentro) {
    lupa.hidden = true;
    return;
  }
  if (p.x !== raton.x || p.y !== raton.y) envia_raton(p.x, p.y, 0);
  muestra_lupa(p.x, p.y, cx, cy);
}

// No aim and no pinch; the fingers down stay counted.
export function olvida_gestos() {
  apunta = null;
  deja_el_pellizco();
  lupa.hidden = true;
}

// Every finger forgotten too.
export function anula_toques() {
  olvida_gestos();
  dedos.clear();
}

document.addEventListener('pointerdown', e => {
  if (e.pointerType !== 'touch') return;
  muestra_teclas();
  if (!es_del_juego(e)) return;
  e.preventDefault();
  dedos.set(e.pointerId, { x: e.clientX, y: e.clientY });
  if (dedos.size === 1 && en_la_imagen(e.clientX, e.clientY).dentro && puede_apuntar()) {
    apunta = { id: e.pointerId };
    apunta_a(e.clientX, e.clientY);
  } else if (dedos.size === 2) {
    apunta = null;
    lupa.hidden = true;
    empieza_pellizco();
  }
});

document.addEventListener('pointermove', e => {
  if (!dedos.has(e.pointerId)) return;
  dedos.set(e.pointerId, { x: e.clientX, y: e.clientY });
  if (pellizco) sigue_pellizco();
  else if (apunta && apunta.id === e.pointerId) apunta_a(e.clientX, e.clientY);
});

// Lifting the aiming finger on the picture clicks there; off it, or a
// cancel, does nothing. A finger left from a pinch clicks nothing.
function levanta(e) {
  if (!dedos.delete(e.pointerId)) return;
  if (apunta && apunta.id === e.pointerId) {
    apunta = null;
    lupa.hidden = true;
    const p = en_la_imagen(e.clientX, e.clientY);
    if (e.type === 'pointerup' && p.dentro && puede_apuntar()) {
      envia_raton(p.x, p.y, 1);
      envia_raton(p.x, p.y, 0);
    }
  }
  if (pellizco && (e.pointerId === pellizco.a || e.pointerId === pellizco.b)) deja_el_pellizco();
}
document.addEventListener('pointerup', levanta);
document.addEventListener('pointercancel', levanta);
