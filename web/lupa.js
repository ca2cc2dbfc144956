// The loupe over the aiming finger: the view, as the player sees it, from
// the last picture, a whole number of device pixels a picture pixel, the
// aimed pixel ringed in black and white.
import { ALTO, ANCHO, lupa } from './elementos.js';
import { dpr, interseccion } from './medida.js';
import { de_la_vista, escala } from './vista.js';

// 45 picture pixels across, the aimed one in the middle, at 3 CSS pixels
// each, so that the aimed cell shows whole with a part of each neighbour;
// 40 CSS pixels from the finger, past the fingertip.
const LUPA_PIXELES = 45, LUPA_AUMENTO = 3, LUPA_SEPARACION = 40, LUPA_BORDE = 2;
let contexto_lupa = null;

// Above the finger; where there is no room above, to one side; always
// whole on the page.
export function muestra_lupa(px, py, cx, cy) {
  const q = Math.max(2, Math.round(LUPA_AUMENTO * dpr));
  const lado = LUPA_PIXELES * q;
  if (lupa.width !== lado) {
    lupa.width = lupa.height = lado;
    contexto_lupa = null;
  }
  contexto_lupa = contexto_lupa || lupa.getContext('2d', { alpha: false });
  const g = contexto_lupa;
  if (!g || !de_la_vista) return;
  g.fillStyle = '#000';
  g.fillRect(0, 0, lado, lado);
  const medio = (LUPA_PIXELES - 1) / 2;
  const desde = { x: (px - medio) * q, y: (py - medio) * q, ancho: lado, alto: lado };
  const t = { x: 0, y: 0, ancho: ANCHO * q, alto: ALTO * q };
  const r = interseccion(desde, t);
  if (r.ancho > 0 && r.alto > 0) escala(g, t, r, r.x - desde.x, r.y - desde.y);
  const grosor = Math.max(1, Math.round(dpr));
  anillo(g, medio * q - grosor, medio * q - grosor, q + 2 * grosor, grosor, '#000');
  anillo(g, medio * q - 2 * grosor, medio * q - 2 * grosor, q + 4 * grosor, grosor, '#fff');

  const s = lado / dpr, b = LUPA_BORDE;
  const pw = document.documentElement.clientWidth, ph = document.documentElement.clientHeight;
  let x = cx - s / 2, y = cy - LUPA_SEPARACION - s;
  if (y < b) {
    y = cy - s / 2;
    x = cx + LUPA_SEPARACION + s + b <= pw ? cx + LUPA_SEPARACION : cx - LUPA_SEPARACION - s;
  }
  x = Math.min(pw - s - b, Math.max(b, x));
  y = Math.min(ph - s - b, Math.max(b, y));
  lupa.style.width = lupa.style.height = s + 'px';
  lupa.style.left = Math.round(x * dpr) / dpr - b + 'px';
  lupa.style.top = Math.round(y * dpr) / dpr - b + 'px';
  lupa.hidden = false;
}

function anillo(g, x, y, lado, grosor, color) {
  g.fillStyle = color;
  g.fillRect(x, y, lado, grosor);
  g.fillRect(x, y + lado - grosor, lado, grosor);
  g.fillRect(x, y, grosor, lado);
  g.fillRect(x + lado - grosor, y, grosor, lado);
}
