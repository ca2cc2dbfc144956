// The settings and their panel «Ajustes»: shapes on the cells, the
// keyboard as a pointer, the size mode. The module holds their rules (their
// text, their keys, the modes' names); the page keeps them in the
// browser's storage, and where it cannot be written (a private window)
// they hold for the visit.
import { ALTO, ANCHO, esquina, fin, gire, lienzo, panel, por_id, teclas } from './elementos.js';
import { programa } from './arranque.js';
import { reglas } from './puente.js';
import { modo, pon_modo } from './medida.js';
import { de_la_vista, repinta, ultima } from './vista.js';
import { coloca_marcador, olvida_marca } from './marcador.js';

const CLAVE_AJUSTES = 'colorines-ajustes';
const boton_ajustes = por_id('abre-ajustes');
const pista = por_id('pista');
// The settings as the module packs them (bit 0 the shapes, bit 1 the
// keyboard, the mode's number from bit 2); null until the module is first
// up to read them.
export let ajustes = null;
// The panel's controls: the shapes, the keyboard, the size. Null until
// they are in the page, after the first picture.
let controles = null;

// Storage is anyone's to edit: its keys are read as lines of the settings'
// text, true and false as si and no, and only what the module knows counts.
function lee_ajustes() {
  let texto = '';
  try {
    const g = JSON.parse(localStorage.getItem(CLAVE_AJUSTES));
    const palabra = /^\S+$/;
    if (g && typeof g === 'object') {
      texto = Object.keys(g).map(k => {
        const v = g[k] === true ? 'si' : g[k] === false ? 'no' : g[k];
        return palabra.test(k) && typeof v === 'string' && palabra.test(v) ? k + ' ' + v : '#';
      }).join('\n');
    }
  } catch (e) { /* refused or unreadable: the defaults */ }
  return reglas.lee_ajustes(texto);
}

// The settings' text as a stored object: a key a line.
function guarda_ajustes() {
  const g = {};
  for (const linea of reglas.texto_de_ajustes(ajustes).split('\n')) {
    const [k, v] = linea.split(' ');
    if (v) g[k] = v === 'si' ? true : v === 'no' ? false : v;
  }
  try {
    localStorage.setItem(CLAVE_AJUSTES, JSON.stringify(g));
  } catch (e) { /* for this visit only */ }
}

// The stored settings, read once the module can read them; the first
// sizing waits for the program's first picture.
export function empieza_ajustes() {
  if (ajustes !== null) return;
  ajustes = lee_ajustes();
  pon_modo(ajustes >> 2, false);
}

function cambia_ajustes(nuevos) {
  ajustes = nuevos;
  guarda_ajustes();
  aplica_ajustes();
}

// The machine repaints from the last picture: a switch presents nothing.
function aplica_ajustes() {
  pon_controles();
  // The program whose picture is shown repaints it, even once it has
  // ended; the one starting takes the settings as it starts.
  [de_la_vista, programa].forEach((m, i, todos) => {
    if (m && todos.indexOf(m) === i) m._colorines_ajustes(ajustes);
  });
  if (!(ajustes & 2)) olvida_marca();
  if (modo !== ajustes >> 2) pon_modo(ajustes >> 2);
  else repinta();
  coloca_marcador();
}

// F1 and the settings' own keys: whether F n is one of them.
export const es_atajo = n => n === 1 || reglas !== null && ajustes !== null && reglas.atajo(n, ajustes) >= 0;

export function atajo(n) {
  if (n !== 1) cambia_ajustes(reglas.atajo(n, ajustes));
  else if (panel_abierto()) cierra_panel();
  else abre_panel();
}

function pon_controles() {
  if (!controles) return;
  controles[0].checked = (ajustes & 1) !== 0;
  controles[1].checked = (ajustes & 2) !== 0;
  for (const o of controles[2].options) o.selected = reglas.modo_de_nombre(o.value) === ajustes >> 2;
}

export function monta_panel() {
  if (controles) return;
  panel.appendChild(por_id('ajustes-controles').content.cloneNode(true));
  controles = [por_id('formas'), por_id('teclado'), por_id('escala')];
  controles[0].addEventListener('change', () => { cambia_ajustes(ajustes & ~1 | (controles[0].checked ? 1 : 0)); });
  controles[1].addEventListener('change', () => { cambia_ajustes(ajustes & ~2 | (controles[1].checked ? 2 : 0)); });
  controles[2].addEventListener('change', () => {
    const n = reglas.modo_de_nombre(controles[2].value);
    if (n >= 0) cambia_ajustes(ajustes & 3 | n << 2);
  });
  pon_controles();
}

export const panel_abierto = () => !panel.hidden;

function abre_panel() {
  monta_panel();
  panel.hidden = false;
  boton_ajustes.setAttribute('aria-expanded', 'true');
  coloca_panel();
  controles[0].focus();
}

// The focus goes back to the picture, where every key is the game's; once
// the program has ended, to «Volver a empezar».
export function cierra_panel() {
  panel.hidden = true;
  boton_ajustes.setAttribute('aria-expanded', 'false');
  (fin.hidden ? lienzo : por_id('otra-vez')).focus();
}

// Tab goes round the panel's controls, in every engine (WebKit's own Tab
// skips checkboxes and lists).
export function tabula(atras) {
  const i = controles.indexOf(document.activeElement), n = controles.length;
  controles[atras ? (i <= 0 ? n - 1 : i - 1) : (i + 1) % n].focus();
}

// The place that covers least of what the player needs. Never, wherever
// there is room, over the corner's buttons, the on-screen keys, the hint
// to turn the screen or the first visit's hint; then over none of the game's texts (every lit pixel
// of the picture off the board: its labels, the dial, the counter, its
// lines of help); then over as few of the board's cells, and of the rest
// over as little of the picture as can be. Never off the page. Where the
// panel covers some of the picture at its own width (a phone's bar is
// narrow), its lines may break to fit the widest bar beside it.
export function coloca_panel() {
  if (panel.hidden) return;
  panel.classList.remove('estrecho');
  panel.style.maxWidth = '';
  const luz = luz_del_juego();
  let mejor = mejor_sitio(luz);
  const imagen = lienzo.getBoundingClientRect(), W = document.documentElement.clientWidth;
  const derecha = teclas.hidden || teclas.className !== 'lado' ? W : teclas.getBoundingClientRect().left;
  const barra = Math.max(imagen.left, derecha - imagen.right) - 8;
  if (mejor.coste > 0 && barra > 0) {
    panel.classList.add('estrecho');
    panel.style.maxWidth = barra + 'px';
    const estrecho = mejor_sitio(luz);
    // Narrower than its words or its list, it would spill over anyway.
    if (estrecho.coste < mejor.coste && panel.scrollWidth <= panel.clientWidth) {
      mejor = estrecho;
    } else {
      panel.classList.remove('estrecho');
      panel.style.maxWidth = '';
    }
  }
  panel.style.left = mejor.x + 'px';
  panel.style.top = mejor.y + 'px';
}

// What each thing covered costs, in that order: any of the page's controls
// or its hint more than every text pixel, a text pixel more than every lit
// pixel of the board, and one of those more than the picture's whole area.
const POR_ESTORBO = 1e19, POR_PIXEL_DE_TEXTO = 1e13, POR_PIXEL_DEL_TABLERO = 1e7;

// The picture's lit pixels off the board (textos) and on it (tablero), as
// tables of sums (row y, column x holds the count above and to the left of
// that pixel), so that those under any rectangle are counted at once; null
// before a picture.
function luz_del_juego() {
  if (!ultima || !reglas) return null;
  const t = reglas.tablero(), d = ultima.data, n = ANCHO + 1;
  const textos = new Int32Array(n * (ALTO + 1)), tablero = new Int32Array(n * (ALTO + 1));
  for (let y = 0; y < ALTO; y++) {
    const en_sus_filas = y >= t.y && y < t.y + t.lado * t.filas;
    let fuera = 0, dentro = 0;
    for (let x = 0; x < ANCHO; x++) {
      const k = (y * ANCHO + x) * 4;
      if (d[k] | d[k + 1] | d[k + 2]) {
        if (en_sus_filas && x >= t.x && x < t.x + t.lado * t.columnas) dentro++; else fuera++;
      }
      const i = (y + 1) * n + x + 1;
      textos[i] = textos[i - n] + fuera;
      tablero[i] = tablero[i - n] + dentro;
    }
  }
  return { textos, tablero };
}

// The pixels of a table of sums under a rectangle of the page, the picture
// at imagen.
function bajo(suma, r, imagen) {
  if (!imagen.width) return 0;
  const en = (v, desde, lado, n) => Math.max(0, Math.min(n, Math.floor((v - desde) * n / lado)));
  const x0 = en(r.left, imagen.left, imagen.width, ANCHO), x1 = en(r.right + 1, imagen.left, imagen.width, ANCHO);
  const y0 = en(r.top, imagen.top, imagen.height, ALTO), y1 = en(r.bottom + 1, imagen.top, imagen.height, ALTO);
  const n = ANCHO + 1;
  return suma[y1 * n + x1] - suma[y0 * n + x1] - suma[y1 * n + x0] + suma[y0 * n + x0];
}

// The places tried: beside the corner's buttons, beside, above or under
// the picture, the page's corners, and every point of a grid over the page
// for a gap among the game's texts. The first of equal cost wins.
function mejor_sitio(luz) {
  panel.style.left = panel.style.top = '0';
  const w = panel.offsetWidth, h = panel.offsetHeight, M = 4;
  const W = document.documentElement.clientWidth, H = document.documentElement.clientHeight;
  const e = esquina.getBoundingClientRect();
  const estorbos = [e];
  if (!teclas.hidden) estorbos.push(teclas.getBoundingClientRect());
  for (const aviso of [gire, pista]) if (!aviso.hidden) estorbos.push(aviso.getBoundingClientRect());
  const imagen = lienzo.getBoundingClientRect();
  const sitios = [[W - w - M, e.bottom + M], [e.left - w - M, M], [imagen.right + M, e.bottom + M],
    [imagen.right + M, (H - h) / 2], [imagen.left - w - M, (H - h) / 2],
    [(W - w) / 2, imagen.bottom + M], [(W - w) / 2, imagen.top - h - M],
    [M, M], [M, H - h - M], [W - w - M, H - h - M]];
  const PASO = 8;
  for (let y = M; y <= H - h - M; y += PASO) for (let x = M; x <= W - w - M; x += PASO) sitios.push([x, y]);
  let mejor = null;
  for (const s of sitios) {
    const x = Math.floor(Math.max(0, Math.min(W - w, s[0]))), y = Math.floor(Math.max(0, Math.min(H - h, s[1])));
    const r = { left: x, top: y, right: x + w, bottom: y + h };
    let coste = solape(r, imagen);
    if (luz) coste += POR_PIXEL_DE_TEXTO * bajo(luz.textos, r, imagen) + POR_PIXEL_DEL_TABLERO * bajo(luz.tablero, r, imagen);
    for (const o of estorbos) if (solape(r, o) > 0) coste += POR_ESTORBO;
    if (!mejor || coste < mejor.coste) mejor = { x, y, coste };
  }
  return mejor;
}

function solape(a, b) {
  return Math.max(0, Math.min(a.right, b.right) - Math.max(a.left, b.left)) *
    Math.max(0, Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top));
}

// A size mode for this visit only, not stored, by its name: the tests of
// one engine share its storage. False for a name the module does not know.
export function escala_de_prueba(como) {
  const n = reglas.modo_de_nombre(como);
  if (n < 0) return false;
  ajustes = ajustes & 3 | n << 2;
  // The same mode again still brings the zoom back.
  if (modo === n) pon_modo(n);
  aplica_ajustes();
  return true;
}

boton_ajustes.addEventListener('click', () => {
  if (panel_abierto()) cierra_panel(); else abre_panel();
});
// A finger, or the mouse, closes the panel by its own button, or anywhere
// off it but on «Ajustes» (which closes it itself) and the on-screen keys
// (whose Esc closes it as the real key does); the press then goes on to
// whatever it landed on.
document.addEventListener('pointerdown', e => {
  if (panel_abierto() && e.target instanceof Element && !e.target.closest('#ajustes, #abre-ajustes, #teclas'))
    cierra_panel();
});
panel.addEventListener('click', e => {
  if (e.target instanceof Element && e.target.closest('#cierra-ajustes')) cierra_panel();
});
// Another tab of the game changed them.
window.addEventListener('storage', e => {
  if (e.key !== CLAVE_AJUSTES || ajustes === null) return;
  ajustes = lee_ajustes();
  aplica_ajustes();
});
