// The mouse and the pen on the picture: a press is a press. Touch has its
// own handling, in toque.js.
import { lienzo } from './elementos.js';
import { despierta, programa } from './arranque.js';
import { ajusta, en_la_imagen } from './medida.js';
import { marcador_en, quita_marcador } from './marcador.js';
import { anula_toques } from './toque.js';
import { repon_la_pantalla } from './vista.js';

// The primary pointer as the game last heard of it.
export let raton = { x: 0, y: 0, botones: 0 };

export function envia_raton(x, y, botones) {
  raton = { x, y, botones };
  if (!programa) return;
  programa._colorines_raton(x, y, botones);
  despierta();
}

// A new program starts with no button held, at the picture's corner.
export function olvida_raton() { raton = { x: 0, y: 0, botones: 0 }; }

function atiende_puntero(e) {
  if (!e.isPrimary || e.pointerType === 'touch') return;
  // The system pointer shows where the mouse is again.
  if (marcador_en) quita_marcador();
  const p = en_la_imagen(e.clientX, e.clientY);
  const botones = e.type === 'pointercancel' ? 0 : e.buttons & 7;
  if (e.type === 'pointerdown') {
    lienzo.setPointerCapture(e.pointerId);
    e.preventDefault();
  }
  envia_raton(p.x, p.y, botones);
}

['pointerdown', 'pointermove', 'pointerup', 'pointercancel'].forEach(tipo => {
  lienzo.addEventListener(tipo, atiende_puntero);
});
// A press that loses its capture without a release (the tab hidden, the
// window left) is released where it was.
lienzo.addEventListener('lostpointercapture', () => {
  if (raton.botones !== 0) envia_raton(raton.x, raton.y, 0);
});
lienzo.addEventListener('contextmenu', e => { e.preventDefault(); });
// A browser moves a touch that lands near a button onto the button; one
// that lands on the picture must stay there, and only elements that take
// clicks count as landing places.
lienzo.addEventListener('click', e => { e.preventDefault(); });

// Hidden, unfocused or rotated: no button stays held, and the picture is
// shown again when it can be seen.
function suelta_todo() {
  if (raton.botones !== 0) envia_raton(raton.x, raton.y, 0);
  anula_toques();
}
window.addEventListener('blur', suelta_todo);
document.addEventListener('visibilitychange', () => {
  if (document.hidden) return suelta_todo();
  ajusta();
  repon_la_pantalla();
});
