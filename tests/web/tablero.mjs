// The board as the page shows it, for the tests that play it in every
// engine: read off the game's canvas (guion.mjs's reader, through the
// engine's tab), one colour a cell, and the group rule to tell what a click
// should remove.
import { indice_en } from './guion.mjs';

export const COLUMNAS = 25, FILAS = 15;
// The centre of cell [i][j], in picture pixels.
export const centro = (i, j) => [110 + 20 * i, 110 + 20 * j];

// The board's cells in a picture (as lee_lienzo gives it): the palette index
// at each cell's centre, [i][j] at i * FILAS + j; 0 for an empty cell, -1
// for a colour outside the palette.
export function casillas(lienzo) {
  const t = [];
  for (let i = 0; i < COLUMNAS; i++) {
    for (let j = 0; j < FILAS; j++) {
      const v = indice_en(lienzo, ...centro(i, j));
      t.push(Number.isNaN(v) ? -1 : v);
    }
  }
  return t;
}

// The board as the page shows it now.
export const tablero = async p => casillas(await p.lee_lienzo());

// The group of cell [i][j]: same colour, through shared sides.
export function grupo(t, i, j) {
  const c = t[i * FILAS + j], visto = new Set(), pila = [[i, j]];
  while (pila.length) {
    const [a, b] = pila.pop();
    const k = a * FILAS + b;
    if (a < 0 || a >= COLUMNAS || b < 0 || b >= FILAS || visto.has(k) || t[k] !== c) continue;
    visto.add(k);
    pila.push([a + 1, b], [a - 1, b], [a, b + 1], [a, b - 1]);
  }
  return visto;
}

// The prompt, as the page first presented it.
export async function en_la_pregunta(p) {
  await p.espera_a(() => window.colorines_prueba.sumas().length > 0, null, { que: 'a first picture' });
}

// From the prompt, 'S' and the deal: every cell of the board has a colour.
export async function reparte(p) {
  await en_la_pregunta(p);
  await p.tecla('S');
  await p.espera_que(async () => (await tablero(p)).every(c => c !== 0), { que: 'the deal' });
}

// --- Proof that the game has run ---------------------------------------------

// Where a click does nothing in any state: the frame's top-left corner.
const RINCON = [2, 2];

// Two animation frames of the page's, for what it draws at its next one.
export const dos_fotogramas = p =>
  p.evalua(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(true)))));

// The recording as the page offers it now: a mark to wait from.
export const grabacion = p => p.evalua(() => window.colorines_prueba.texto());

// Waits until the recording holds n more lines like patron (a regular
// expression's source, for one line) than at the mark, read by the game at
// its polls (or until the program has ended), and the page has drawn two
// frames since: what the game and the page do with what came before, they
// have done by then. A check that nothing changed waits for this, never for
// a time, which a slow machine may not give the game. The page offers the
// session before until the current one has a key or a click: a text that
// does not go on from the mark is the current session, all of it new.
export async function leidas(p, marca, patron = '^suelta$', n = 1) {
  await p.espera_a(async ([antes, patron, n]) => {
    if (document.documentElement.dataset.programa === 'terminado') return true;
    const t = await window.colorines_prueba.texto();
    const nuevo = t.startsWith(antes) ? t.slice(antes.length) : t;
    return (nuevo.match(new RegExp(patron, 'mg')) || []).length >= n;
  }, [marca, patron, n], { que: `the game to read ${n} more lines like ${patron}` });
  await dos_fotogramas(p);
}

// A click where it does nothing, read by the game: proof that it has polled
// since whatever came before.
export async function tras_un_sondeo(p) {
  const marca = await grabacion(p);
  await p.clic(...RINCON);
  await leidas(p, marca);
}
