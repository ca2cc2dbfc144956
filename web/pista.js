// A first visit's hint: what F1 and F3 do and, on a touch screen, that two
// fingers zoom. It goes in a bar beside the picture, never over it, and is
// not shown until there is room for it; dismissed, it never comes back.
import { esquina, gire, lienzo, por_id, teclas } from './elementos.js';
import { tactil, zoom } from './medida.js';

const CLAVE_PISTA = 'colorines-pista';
const pista = por_id('pista');
// Whether it is to be shown: until dismissed, in this visit or before.
let pendiente = false;

// Whether it was dismissed before; it is placed at the next layout.
export function lee_la_pista() {
  try {
    pendiente = localStorage.getItem(CLAVE_PISTA) === null;
  } catch (e) { pendiente = true; }
}

function rectangulo(x, y, ancho, alto) { return { x, y, ancho, alto }; }

// The places it may take, in CSS pixels, in this order: the bars beside,
// under and over the picture, less the corner's controls, the rotate hint
// and the on-screen keys. The game draws on the whole of its picture.
function sitios() {
  const W = document.documentElement.clientWidth, H = document.documentElement.clientHeight;
  const i = lienzo.getBoundingClientRect(), e = esquina.getBoundingClientRect();
  const k = teclas.hidden ? null : teclas.getBoundingClientRect();
  const derecha = k && teclas.className === 'lado' ? k.left : W;
  const suelo = k && teclas.className !== 'lado' ? k.top : H;
  const bajo_gire = gire.hidden ? i.bottom : gire.getBoundingClientRect().bottom;
  const sobre = esquina.hidden ? 0 : e.bottom;
  return [
    rectangulo(0, sobre, i.left, suelo - sobre),
    rectangulo(i.right, sobre, derecha - i.right, suelo - sobre),
    rectangulo(0, bajo_gire, derecha, suelo - bajo_gire),
    rectangulo(0, sobre, esquina.hidden ? derecha : e.left, i.top - sobre),
  ];
}

// At the foot of the first place it fits in, 4 CSS pixels in from its
// edges; hidden where it fits in none. A zoomed picture takes the bars, and
// the end of every pinch lays it out: measured then, the page was laid out
// there and then, some 11 ms of that frame on a phone.
// Once measured, a hidden hint stays laid out, unseen (.medida): taken out
// of the layout and put back at each measure, its boxes were built and its
// words shaped anew, some 15 ms of a turn of the phone on a phone-class
// processor.
export function coloca_pista() {
  if (!pendiente || zoom) {
    pista.hidden = true;
    return;
  }
  const solo_tactil = por_id('pista-tactil');
  if (solo_tactil.hidden === tactil) solo_tactil.hidden = !tactil;
  pista.classList.add('medida');
  pista.hidden = false;
  for (const s of sitios()) {
    if (s.ancho < 120 || s.alto < 40) continue;
    pista.style.maxWidth = s.ancho - 8 + 'px';
    pista.style.left = s.x + 4 + 'px';
    const r = pista.getBoundingClientRect();
    if (r.width > s.ancho - 8 || r.height > s.alto - 8) continue;
    pista.style.top = s.y + s.alto - r.height - 4 + 'px';
    return;
  }
  pista.hidden = true;
}

por_id('cierra-pista').addEventListener('click', () => {
  pendiente = false;
  pista.hidden = true;
  try {
    localStorage.setItem(CLAVE_PISTA, '1');
  } catch (e) { /* for this visit only */ }
  lienzo.focus();
});
