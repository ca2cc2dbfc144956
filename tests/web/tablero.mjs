// The board as the page shows it, for the tests that play it in every
// engine: read off the game's canvas, one colour a cell, and the group
// rule to tell what a click should remove.
import { PALETA } from './guion.mjs';

export const COLUMNAS = 25, FILAS = 15;
// The centre of cell [i][j], in picture pixels.
export const centro = (i, j) => [110 + 20 * i, 110 + 20 * j];

// Runs in the page: the colour at each cell's centre, [i][j] at i * FILAS + j.
function tablero_en_la_pagina() {
  const d = document.getElementById('pantalla').getContext('2d').getImageData(0, 0, 640, 480).data;
  const t = [];
  for (let i = 0; i < 25; i++) {
    for (let j = 0; j < 15; j++) {
      const k = ((110 + 20 * j) * 640 + 110 + 20 * i) * 4;
      t.push((d[k] << 16) | (d[k + 1] << 8) | d[k + 2]);
    }
  }
  return t;
}

// The board's cells as palette indices, 0 for an empty one.
export const tablero = async p => (await p.evalua(tablero_en_la_pagina)).map(rgb => PALETA.indexOf(rgb));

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
  await p.espera_a(() => {
    const d = document.getElementById('pantalla').getContext('2d').getImageData(0, 0, 640, 480).data;
    for (let i = 0; i < 25; i++) for (let j = 0; j < 15; j++) {
      const k = ((110 + 20 * j) * 640 + 110 + 20 * i) * 4;
      if (!(d[k] | d[k + 1] | d[k + 2])) return false;
    }
    return true;
  }, null, { que: 'the deal' });
}
