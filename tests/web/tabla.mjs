// The shared table of picture sizes (tests/datos/tamanos.txt), which the
// window's tests read too: every row's area, ratio, mode and picture.
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const raiz = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

export function tabla_de_tamanos() {
  return readFileSync(join(raiz, 'tests/datos/tamanos.txt'), 'utf8').split('\n')
    .map(l => l.replace(/#.*/, '').trim()).filter(Boolean)
    .map(l => {
      const [W, H, r, modo, ancho, alto, x, y] = l.split(/\s+/);
      return { W: +W, H: +H, r: +r, modo, esperado: { ancho: +ancho, alto: +alto, x: +x, y: +y } };
    });
}

// The picture in a free area of W x H device pixels at ratio r, in a mode, as
// the table has it: { ancho, alto, x, y } in device pixels. A size the table
// lacks is a test's mistake: add its row.
export function tamano_en(W, H, r, modo = 'auto') {
  const f = tabla_de_tamanos().find(f => f.W === W && f.H === H && f.r === r && f.modo === modo);
  if (!f) throw new Error(`tests/datos/tamanos.txt has no row for ${W} ${H} ${r} ${modo}`);
  return f.esperado;
}

// The picture on a page of ancho x alto CSS pixels at a device pixel ratio,
// in auto, where the free area is the page less a strip of franja CSS pixels
// at its top for the corner controls: its size and place in the page, in
// device pixels, and k, its device pixels a picture pixel where that is a
// whole number (null elsewhere).
export function tamano_en_la_pagina(ancho, alto, dpr, franja = 0) {
  const tira = Math.ceil(franja * dpr);
  const t = tamano_en(Math.floor(ancho * dpr), Math.floor(alto * dpr) - tira, dpr);
  return { ...t, y: tira + t.y, k: t.ancho % 640 === 0 ? t.ancho / 640 : null };
}
