// Size and layout: where the picture goes in the page (by the module's
// rule), the corner's controls and the rotate hint round it, the zoom's
// place, and the picture pixel under a point of the page.
import { ALTO, ANCHO, en_otra_tarea, escena, esquina, gire, lienzo, teclas, vista } from './elementos.js';
import { reglas } from './puente.js';
import { repinta_la_vista, vista_al_dia, vista_nueva } from './vista.js';
import { coloca_panel } from './ajustes.js';
import { coloca_marcador } from './marcador.js';
import { olvida_gestos } from './toque.js';
import { coloca_fin } from './fin.js';
import { coloca_pista } from './pista.js';

// How the picture fills the free area: the size mode's number (0 auto,
// 1 entera, 2 llena), as the module numbers them.
export let modo = 0;
// Device pixels of #escena: the free area, the mode's picture in it, and
// the zoomed picture (null when not zoomed).
export let dpr = 1;
export let area = { x: 0, y: 0, ancho: ANCHO, alto: ALTO };
export let encuadre = { x: 0, y: 0, ancho: ANCHO, alto: ALTO };
export let zoom = null;
// A touch screen: larger corner controls, and the portrait hint.
export let tactil = false;
// The corner's size at the last layout, or null before the first one.
let esquina_medida = null;

// The picture as it is shown: zoomed, or at the mode's size.
export const imagen = () => zoom || encuadre;

export function interseccion(a, b) {
  const x = Math.max(a.x, b.x), y = Math.max(a.y, b.y);
  const x1 = Math.min(a.x + a.ancho, b.x + b.ancho), y1 = Math.min(a.y + a.alto, b.y + b.alto);
  return { x, y, ancho: Math.max(0, x1 - x), alto: Math.max(0, y1 - y) };
}

const mismo_rectangulo = (a, b) => a.x === b.x && a.y === b.y && a.ancho === b.ancho && a.alto === b.alto;

// The part of the picture that can be seen, in device pixels of #escena.
export const visible = () => interseccion(imagen(), area);

// The sharp view's canvas: over the part of the picture that can be seen.
// On a touch screen, which zooms and turns, from that part's corner on and
// clipped to it, of a size that holds the picture at the mode's size both
// ways round and, once zoomed, the free area: a canvas of a new size is a
// new backing store, and on a phone its first drawing and the frame that
// first shows it took some 30 ms each, a turn's or a zoom's worst frames.
let lienzo_tactil = { ancho: 0, alto: 0 };
// The picture at the mode's size with the phone turned, near enough: in
// the whole page, which holds at least its free area then.
let girado = { ancho: 0, alto: 0 };

export function marco_de_la_vista() {
  const v = visible();
  return tactil ? { x: v.x, y: v.y, ancho: lienzo_tactil.ancho, alto: lienzo_tactil.alto } : v;
}

// Grown where the view needs more than it has, to all of that at once.
function mide_el_lienzo_tactil() {
  const hace_falta = zoom ? area : encuadre;
  if (lienzo_tactil.ancho >= hace_falta.ancho && lienzo_tactil.alto >= hace_falta.alto) return;
  lienzo_tactil = { ancho: Math.max(area.ancho, girado.ancho), alto: Math.max(area.alto, girado.alto) };
}

// Where #escena's corner is on the page, as the last layout put it: it
// moves only when the page is laid out again (ajusta). Asked for at every
// touch, with the loupe just moved, it made the browser lay the page out
// there and then, some 4 ms of a tap on a phone.
let origen = { left: 0, top: 0 };

// The page's size, and the on-screen keys' and the corner's rectangles on
// it, as the last layout left them, for the loupe to keep within and clear
// of at every move.
export let pagina = { ancho: 0, alto: 0 };
export let controles = [];
function mide_los_controles() {
  controles = [teclas, esquina].filter(e => !e.hidden).map(e => e.getBoundingClientRect());
}

// A point of the page in device pixels of #escena.
export function en_escena(cx, cy) {
  return { x: (cx - origen.left) * dpr, y: (cy - origen.top) * dpr };
}

// The picture pixel under a point of the page, clamped to the picture, and
// whether the point is on the part of the picture that can be seen.
export function en_la_imagen(cx, cy) {
  const d = en_escena(cx, cy);
  return reglas.punto(d.x, d.y, imagen(), visible());
}

// The picture's rectangle in a free area of W x H device pixels, for a
// size mode's number.
const tamano_de = (W, H, como) => reglas.encuadre(W, H, dpr, como);

// The corner controls go in the bar above the picture, or beside it
// stacked; where neither holds them, in a strip of their own taken from
// the top of the free area. Gives the strip's height in CSS pixels.
function coloca_esquina(ancho, alto, derecha) {
  // Hidden until the first picture is out: nothing to place, nor to lay
  // out for it.
  if (esquina.hidden) return 0;
  esquina.style.right = derecha + 'px';
  esquina.style.maxWidth = ancho + 'px';
  esquina.className = 'fila';
  const fila = esquina.getBoundingClientRect();
  if (fila.height <= encuadre.y / dpr) return 0;
  const barra = (area.ancho - encuadre.x - encuadre.ancho) / dpr;
  esquina.className = 'columna';
  esquina.style.maxWidth = barra + 'px';
  const columna = esquina.getBoundingClientRect();
  // Narrower than its words, a control would spill over the picture.
  if (esquina.scrollWidth <= esquina.clientWidth && columna.height <= alto) return 0;
  esquina.className = 'fila';
  esquina.style.maxWidth = ancho + 'px';
  return fila.height;
}

// On a touch screen in portrait, a line in the bar under the picture.
function coloca_gire() {
  gire.hidden = !(tactil && pagina.alto > pagina.ancho) || zoom !== null;
  if (gire.hidden) return;
  gire.style.width = area.ancho / dpr + 'px';
  gire.style.top = (encuadre.y + encuadre.alto) / dpr + 'px';
}

// Which layout is the live one: the steps of one give way to any layout
// after it. Whether the corner is still to be placed, by a step to come.
let disposicion = 0, a_medias = false;

// The free area is the page less the on-screen keys, beside the picture
// on a wide screen and under it otherwise; the zoom goes back to the
// mode's size whenever the area changes. Nothing is sized before the
// module can say how.
// A turn of the phone (por_bandas) is laid out in steps, each a task. In
// the first, a picture that moves is shown by #pantalla at its new place,
// scaled by the compositor as during a gesture; the corner, the bars and
// the sharp view come in the tasks after it, and only a corner that needs
// a strip of its own moves the picture then. In one task, with its frame,
// a turn took 60 to 95 ms on a phone-class processor.
export function ajusta(por_bandas = false) {
  if (!reglas) return;
  const esta = ++disposicion;
  const antes = imagen();
  dpr = window.devicePixelRatio || 1;
  pagina = { ancho: document.documentElement.clientWidth, alto: document.documentElement.clientHeight };
  let ancho = pagina.ancho;
  let alto = pagina.alto;
  if (!teclas.hidden) {
    const lado = ancho * 3 > alto * 4;
    teclas.className = lado ? 'lado' : 'abajo';
    const r = teclas.getBoundingClientRect();
    if (lado) ancho -= r.width; else alto -= r.height;
  }
  escena.style.width = ancho + 'px';
  escena.style.height = alto + 'px';
  const W = Math.floor(ancho * dpr), H = Math.floor(alto * dpr);
  girado = tamano_de(Math.floor(pagina.alto * dpr), Math.floor(pagina.ancho * dpr), modo);
  area = { x: 0, y: 0, ancho: W, alto: H };
  encuadre = tamano_de(W, H, modo);
  zoom = null;
  olvida_gestos();
  if (!por_bandas) return acaba_de_ajustar(ancho, alto, false);
  if (!mismo_rectangulo(antes, encuadre)) {
    en_gesto = true;
    vista.style.visibility = 'hidden';
    pon_la_imagen();
    coloca_gire();
  }
  a_medias = true;
  en_otra_tarea(() => { if (esta === disposicion) acaba_de_ajustar(ancho, alto, true); });
}

// The corner, the bars and all that goes in them, in a free area of ancho
// x alto CSS pixels.
function acaba_de_ajustar(ancho, alto, por_bandas) {
  a_medias = false;
  const W = area.ancho, H = area.alto;
  const franja = Math.ceil(coloca_esquina(ancho, alto, pagina.ancho - ancho) * dpr);
  if (franja > 0) {
    area = { x: 0, y: franja, ancho: W, alto: Math.max(0, H - franja) };
    encuadre = tamano_de(area.ancho, area.alto, modo);
    encuadre.y += franja;
  }
  esquina_medida = medida_de_la_esquina();
  origen = escena.getBoundingClientRect();
  mide_los_controles();
  en_gesto = false;
  coloca_gire();
  coloca(por_bandas);
}

// Where the view was last put: the picture's place, its visible part and
// the canvas's corner, in device pixels. A layout that leaves them where
// they were, as showing the corner's controls after the first picture
// does, leaves the view as it is: drawn whole again in one task, that cost
// some 80 ms on a phone-class processor.
let sitio_de_la_vista = '';

// #pantalla is laid out exactly where the picture is shown, and #vista
// over the part of it that can be seen. A transform rather than a CSS
// size: layout rounds sizes and places to 64ths of a CSS pixel, which at
// 1.25 or 3 device pixels per CSS pixel is off a whole device pixel by the
// far edge, and the picture's columns would then come out uneven.
function coloca(por_bandas = false) {
  pon_la_imagen();
  if (tactil) mide_el_lienzo_tactil();
  const p = imagen();
  const v = interseccion(p, area), c = marco_de_la_vista();
  const sitio = [p.x, p.y, p.ancho, p.alto, v.x, v.y, v.ancho, v.alto, c.x, c.y].join();
  let movida = sitio !== sitio_de_la_vista;
  sitio_de_la_vista = sitio;
  if (vista.width !== c.ancho || vista.height !== c.alto) {
    vista.width = c.ancho;
    vista.height = c.alto;
    vista_nueva();
    movida = true;
  }
  vista.style.width = c.ancho + 'px';
  vista.style.height = c.alto + 'px';
  vista.style.transform = 'translate(' + c.x / dpr + 'px,' + c.y / dpr + 'px) scale(' + 1 / dpr + ')';
  vista.style.clipPath = tactil ? 'inset(' + [v.y - c.y, c.x + c.ancho - v.x - v.ancho,
    c.y + c.alto - v.y - v.alto, v.x - c.x].join('px ') + 'px)' : '';
  if (movida || !vista_al_dia()) repinta_la_vista(por_bandas);
  // After a turn or a gesture, in a task of their own too.
  if (por_bandas) en_otra_tarea(coloca_lo_de_encima);
  else coloca_lo_de_encima();
}

// What goes over the picture and beside it. The hint before the panel,
// which keeps clear of it.
function coloca_lo_de_encima() {
  coloca_pista();
  coloca_panel();
  coloca_marcador();
  coloca_fin();
}

function pon_la_imagen() {
  const p = imagen();
  lienzo.style.transform = 'translate(' + p.x / dpr + 'px,' + p.y / dpr + 'px) scale(' +
    p.ancho / ANCHO / dpr + ')';
}

// While fingers zoom or pan, the picture that follows them is #pantalla
// itself, moved and scaled by the compositor, nearest neighbour, at the
// display's rate: the sharp view, scaled by the module for every device
// pixel at every step, took several frames a step on a phone. Every
// present still draws #pantalla, so the game goes on moving. The sharp
// view is drawn and shown again at the gesture's end, for its next frame.
export let en_gesto = false;

export function termina_gesto() {
  if (!en_gesto) return;
  en_gesto = false;
  coloca(true);
}

// devicePixelRatio changes with zoom and with moving to another screen,
// without a resize where the CSS size stays.
export function vigila_densidad() {
  const consulta = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
  consulta.addEventListener('change', () => {
    ajusta();
    vigila_densidad();
  }, { once: true });
}

// The corner's size can change after a layout (its controls shown or
// hidden, their text): the bars are chosen again for its new size, once
// the picture has been sized a first time.
function medida_de_la_esquina() {
  if (esquina.hidden) return '0x0';
  const r = esquina.getBoundingClientRect();
  return r.width + 'x' + r.height;
}
if (window.ResizeObserver) {
  new ResizeObserver(() => {
    if (esquina_medida !== null && !a_medias && medida_de_la_esquina() !== esquina_medida) ajusta();
  }).observe(esquina);
}

// The size mode in force; the zoom goes back to the new mode's size,
// unless the page is not to be laid out yet.
export function pon_modo(como, ajustar = true) {
  modo = como;
  if (ajustar) ajusta();
}

// A touch screen: the on-screen keys and controls sized for a finger.
export function pon_tactil() {
  tactil = true;
  document.documentElement.classList.add('tactil');
}

// Zoomed, the picture takes the bars too: the rotate hint gives way until
// it is back at the mode's size, and the corner's controls stay, over it.
// During a gesture, by the compositor (en_gesto).
export function pon_zoom(nuevo, durante = false) {
  if (nuevo === null && zoom === null) return;
  if (nuevo && zoom && mismo_rectangulo(nuevo, zoom)) return;
  zoom = nuevo;
  coloca_gire();
  if (!durante) return coloca();
  en_gesto = true;
  vista.style.visibility = 'hidden';
  pon_la_imagen();
  coloca_marcador();
}

// A turn of the phone: #pantalla at its new place at once, the sharp view
// after it.
window.addEventListener('resize', () => ajusta(tactil));
window.addEventListener('pageshow', e => { if (e.persisted) ajusta(); });
