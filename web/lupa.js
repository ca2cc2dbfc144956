// The loupe over the aiming finger: the view, as the player sees it, from
// the last picture, a whole number of device pixels a picture pixel, the
// aimed pixel ringed in black and white.
import { ALTO, ANCHO, lupa } from './elementos.js';
import { controles, dpr, imagen, interseccion, pagina } from './medida.js';
import { de_la_vista, escala } from './vista.js';

// Some 135 CSS pixels across: 45 picture pixels at 3 CSS pixels each, so
// that the aimed cell shows whole with a part of each neighbour; and always
// half as large again as the picture under the finger, fewer pixels across
// then, where it is zoomed. 40 CSS pixels from the finger, past the
// fingertip.
const LUPA_LADO = 135, LUPA_AUMENTO = 3, LUPA_MAS = 1.5, LUPA_SEPARACION = 40, LUPA_BORDE = 2;
let contexto_lupa = null;

// Device pixels a picture pixel in the loupe, and picture pixels across.
function aumento() {
  const bajo_el_dedo = imagen().ancho / ANCHO;
  const q = Math.max(2, Math.round(LUPA_AUMENTO * dpr), Math.floor(bajo_el_dedo * LUPA_MAS) + 1);
  return { q, pixeles: Math.floor(LUPA_LADO * dpr / q / 2) * 2 + 1 };
}

const corta = (a, b) => a.x < b.right && b.left < a.x + a.s && a.y < b.bottom && b.top < a.y + a.s;

// Above the finger; where there is no room above, or that covers a control,
// to one side, or below; always whole on the page.
export function muestra_lupa(px, py, cx, cy) {
  const { q, pixeles: LUPA_PIXELES } = aumento();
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
  const pw = pagina.ancho, ph = pagina.alto;
  const dentro = (x, y) => ({ x: Math.min(pw - s - b, Math.max(b, x)), y: Math.min(ph - s - b, Math.max(b, y)), s });
  const sitios = [[cx - s / 2, cy - LUPA_SEPARACION - s], [cx + LUPA_SEPARACION, cy - s / 2],
    [cx - LUPA_SEPARACION - s, cy - s / 2], [cx - s / 2, cy + LUPA_SEPARACION]];
  // Not the on-screen keys nor the corner's controls, which a finger may be
  // about to press; nor the finger itself.
  const otros = controles.concat({ left: cx - 1, right: cx + 1, top: cy - 1, bottom: cy + 1 });
  // The first that is whole where asked for and clear of every control;
  // else the first clear of them; else above, moved onto the page.
  let p = null;
  for (const [x, y] of sitios) {
    const d = dentro(x, y);
    if (otros.some(o => corta({ x: d.x - b, y: d.y - b, s: s + 2 * b }, o))) continue;
    if (d.x === x && d.y === y) { p = d; break; }
    p = p || d;
  }
  const { x, y } = p || dentro(sitios[0][0], sitios[0][1]);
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
