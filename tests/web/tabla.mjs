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
