// The narrator's side in the page: what the module tells goes into two
// live regions, always there and never shown, that a screen reader reads
// out: one polite, for the narration, one that interrupts, for the end of
// a game and bomb mode. F8 (the state again) and F9 (the next group) are
// its keys; the game never hears them.
import { despierta, programa } from './arranque.js';
import { ajustes, pon_ajuste } from './ajustes.js';
import { por_id } from './elementos.js';

export const BIT_DE_VOZ = 16;
const regiones = [por_id('narracion'), por_id('alerta')];
// A region whose text does not change tells nothing: the same words again
// carry this mark, or lose it, so that each is told.
const OTRA_VEZ = '\u200b';
// A region written again within a moment tells only its last text in
// Chromium, which sends its accessibility updates in batches (over 100 ms
// apart while the picture moves): what comes sooner waits for the moment
// to pass, and goes with whatever else came by then.
const HUECO_MS = 250;
const pendientes = [[], []], escrito = [-Infinity, -Infinity], esperando = [false, false];

// Each message replaces the last. What the module tells within one of its
// turns is written once it has given the browser control back, in one text
// a region.
export function dice(texto, alerta) {
  const i = alerta ? 1 : 0;
  pendientes[i].push(texto);
  if (esperando[i]) return;
  esperando[i] = true;
  const falta = escrito[i] + HUECO_MS - performance.now();
  if (falta > 0) setTimeout(escribe, falta, i);
  else queueMicrotask(() => escribe(i));
}

function escribe(i) {
  const r = regiones[i];
  let t = pendientes[i].join('. ');
  pendientes[i].length = 0;
  esperando[i] = false;
  escrito[i] = performance.now();
  if (r.textContent === t) t += OTRA_VEZ;
  r.textContent = t;
}

export const es_de_la_voz = n => n === 8 || n === 9;

// With the narrator off they do nothing; on, they bring the keyboard
// pointer, which their groups and places are told by.
export function tecla_de_voz(n) {
  if (!programa || ajustes === null || !(ajustes & BIT_DE_VOZ)) return;
  if (!(ajustes & 2)) pon_ajuste(2, true);
  programa._colorines_voz(n);
  despierta();
}
