// The picture on the page: #pantalla holds the game's last picture as it
// was presented, and #vista shows it sharp at the size the page gives it,
// scaled by the module.
import { ALTO, ANCHO, lienzo, vista } from './elementos.js';
import { area, en_gesto, imagen, interseccion } from './medida.js';
import { apunta, apunta_a } from './toque.js';

// The last picture presented, a view of the module's memory, and the
// canvas's context it was put on.
export let ultima = null;
// Whether the game shows its pointer on that picture.
export let puntero_visible = false;
let contexto = null, contexto_vista = null;
// The program whose last picture the view shows: it outlives the
// program's end, and gives way to a new one only at its first picture.
export let de_la_vista = null;
let siguiente = null;
// Whether the whole view must be drawn at the next present.
let vista_entera = true;
// The first picture goes out as #pantalla has it, scaled by the browser,
// and the sharp view follows once that frame is shown: the module's code
// is not fully compiled yet, and scaling the view then would hold the
// first frame back some 15 ms. Null while it waits for that frame.
let vista_lista = false;

// The canvas is taken when the program opens its screen.
export function abre_lienzo() {
  contexto = contexto || lienzo.getContext('2d', { alpha: false });
  if (!contexto) return false;
  contexto.imageSmoothingEnabled = false;
  return true;
}

// #vista was given a new size: its context is taken again.
export function vista_nueva() { contexto_vista = null; }

// The program whose first picture the view will show next.
export function sigue_con(m) { siguiente = m; }

// The part r of the last picture at the size t (device pixels, r within
// 0..t), sharp, by the module's own scaling, put on g at (x, y): a band of
// rows at a time, as the module hands them over.
export function escala(g, t, r, x, y) {
  const m = de_la_vista;
  for (let fila = 0; fila < r.alto;) {
    const n = m._colorines_vista(t.ancho, t.alto, r.x, r.y + fila, r.ancho, r.alto - fila);
    if (!n) return;
    const datos = new Uint8ClampedArray(m.HEAPU8.buffer, m._colorines_vista_datos(), r.ancho * n * 4);
    g.putImageData(new ImageData(datos, r.ancho, n), x, y + fila);
    fila += n;
  }
}

// The view drawn again where the picture changed (a rectangle of picture
// pixels), or all of it. Device pixels that take any part of a changed
// picture pixel are drawn again.
function pinta_vista(cambio) {
  if (!de_la_vista || !ultima || !vista_lista) return;
  // Hidden during a gesture, and drawn whole at its end.
  if (en_gesto) {
    vista_entera = true;
    return;
  }
  contexto_vista = contexto_vista || vista.getContext('2d', { alpha: false });
  if (!contexto_vista) return;
  const p = imagen(), v = interseccion(p, area);
  let r = { x: v.x - p.x, y: v.y - p.y, ancho: v.ancho, alto: v.alto };
  if (cambio && !vista_entera) {
    const x0 = Math.max(r.x, Math.floor(cambio.x * p.ancho / ANCHO));
    const y0 = Math.max(r.y, Math.floor(cambio.y * p.alto / ALTO));
    const x1 = Math.min(r.x + r.ancho, Math.ceil((cambio.x + cambio.ancho) * p.ancho / ANCHO));
    const y1 = Math.min(r.y + r.alto, Math.ceil((cambio.y + cambio.alto) * p.alto / ALTO));
    if (x0 >= x1 || y0 >= y1) return;
    r = { x: x0, y: y0, ancho: x1 - x0, alto: y1 - y0 };
  }
  vista_entera = false;
  if (r.ancho > 0 && r.alto > 0) escala(contexto_vista, p, r, r.x - (v.x - p.x), r.y - (v.y - p.y));
}

// The view drawn again over a part of the picture (picture pixels), as the
// mark moves.
export function pinta_en_la_vista(parte) { pinta_vista(parte); }

function muestra_la_vista() {
  vista_lista = true;
  vista_entera = true;
  pinta_vista(null);
  vista.hidden = false;
}

// The canvas is painted again from the last picture (a context restored,
// a tab brought back), as the window repaints from its texture: the game
// presents no picture it did not draw, and the replay of its recording
// presents the same ones.
export function repinta() {
  if (ultima && contexto) contexto.putImageData(ultima, 0, 0);
  vista_entera = true;
  pinta_vista(null);
  if (apunta) apunta_a(apunta.cx, apunta.cy);
}

// A picture presented: on #pantalla at once, on the view where it changed.
export function presenta(imagen_nueva, puntero, cambio) {
  ultima = imagen_nueva;
  puntero_visible = puntero;
  contexto.putImageData(imagen_nueva, 0, 0);
  if (de_la_vista !== siguiente) {
    de_la_vista = siguiente;
    vista_entera = true;
  }
  if (vista_lista === false) {
    vista_lista = null;
    requestAnimationFrame(() => { setTimeout(muestra_la_vista); });
  }
  pinta_vista(cambio);
}

lienzo.addEventListener('contextrestored', repinta);
