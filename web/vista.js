// The picture on the page: #pantalla holds the game's last picture as it
// was presented, and #vista shows it sharp at the size the page gives it,
// scaled by the module.
import { ALTO, ANCHO, en_otra_tarea, lienzo, vista } from './elementos.js';
import { area, en_gesto, imagen, interseccion, marco_de_la_vista } from './medida.js';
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

// After a gesture or a turn of the phone the whole view is drawn again in
// bands, tasks of about TANDA_MS by the page's clock, the frames due
// between them shown with #pantalla scaled by the compositor; the view
// shows once it is whole. In one task, the whole view of a phone took
// some 50 ms on a phone-class processor, and its frame as much again.
// Rows of the visible part drawn so far, or null when none are due; and
// which run of bands is the live one.
let hechas = null, tanda = 0;
const TANDA_MS = 8;
const BANDA_PIXELES = 1 << 17;

// Each band its own task, that a frame can go out between them.
const sigue_en_otra_tarea = esta => en_otra_tarea(() => sigue_bandas(esta));

const toma_contexto = () =>
  (contexto_vista = contexto_vista || vista.getContext('2d', { alpha: false }));

function pinta_por_bandas() {
  hechas = 0;
  vista_entera = false;
  vista.style.visibility = 'hidden';
  const esta = ++tanda;
  sigue_en_otra_tarea(esta);
}

function sigue_bandas(esta) {
  if (esta !== tanda || hechas === null || en_gesto || !toma_contexto()) return;
  const p = imagen(), v = interseccion(p, area), c = marco_de_la_vista();
  const filas = Math.max(1, Math.floor(BANDA_PIXELES / Math.max(1, v.ancho)));
  const desde = performance.now();
  while (hechas < v.alto && performance.now() - desde < TANDA_MS) {
    const r = { x: v.x - p.x, y: v.y - p.y + hechas, ancho: v.ancho, alto: Math.min(filas, v.alto - hechas) };
    escala(contexto_vista, p, r, v.x - c.x, v.y - c.y + hechas);
    hechas += r.alto;
  }
  if (hechas < v.alto) return sigue_en_otra_tarea(esta);
  hechas = null;
  vista.style.visibility = '';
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
  if (!toma_contexto()) return;
  const p = imagen(), v = interseccion(p, area);
  let r = { x: v.x - p.x, y: v.y - p.y, ancho: v.ancho, alto: v.alto };
  // Drawn in bands: a change goes where the bands have been, the bands
  // still due draw the picture as it is then.
  if (hechas !== null) {
    if (!cambio || vista_entera) return pinta_por_bandas();
    r.alto = hechas;
  }
  if (cambio && !vista_entera) {
    const x0 = Math.max(r.x, Math.floor(cambio.x * p.ancho / ANCHO));
    const y0 = Math.max(r.y, Math.floor(cambio.y * p.alto / ALTO));
    const x1 = Math.min(r.x + r.ancho, Math.ceil((cambio.x + cambio.ancho) * p.ancho / ANCHO));
    const y1 = Math.min(r.y + r.alto, Math.ceil((cambio.y + cambio.alto) * p.alto / ALTO));
    if (x0 >= x1 || y0 >= y1) return;
    r = { x: x0, y: y0, ancho: x1 - x0, alto: y1 - y0 };
  }
  vista_entera = false;
  const c = marco_de_la_vista();
  if (r.ancho > 0 && r.alto > 0) escala(contexto_vista, p, r, r.x + p.x - c.x, r.y + p.y - c.y);
}

// The view drawn again over a part of the picture (picture pixels), as the
// mark moves.
export function pinta_en_la_vista(parte) { pinta_vista(parte); }

// In bands too: in one task, on a phone-class processor, the first view
// was the longest task of the load.
function muestra_la_vista() {
  vista_lista = true;
  vista.hidden = false;
  if (en_gesto) vista_entera = true;
  else if (de_la_vista && ultima) pinta_por_bandas();
}

// The canvas is painted again from the last picture (a context restored,
// a tab brought back), as the window repaints from its texture: the game
// presents no picture it did not draw, and the replay of its recording
// presents the same ones.
export function repinta(por_bandas = false) {
  repon_la_pantalla();
  repinta_la_vista(por_bandas);
}

export function repon_la_pantalla() {
  if (ultima && contexto) contexto.putImageData(ultima, 0, 0);
}

// Whether the view shows the last picture whole, or is on its way there
// in bands.
export const vista_al_dia = () =>
  vista_lista === true && !vista_entera && (hechas !== null || vista.style.visibility !== 'hidden');

// The view drawn again whole, the picture as it is: the page laid out
// anew, which leaves #pantalla's pixels as they were.
export function repinta_la_vista(por_bandas = false) {
  vista_entera = true;
  if (por_bandas && de_la_vista && ultima && vista_lista) pinta_por_bandas();
  else {
    hechas = null;
    if (!en_gesto) vista.style.visibility = '';
    pinta_vista(null);
  }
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
