// What a screenshot shows over the picture, judged in node against the game's
// canvas, the same way for every engine: pixel for pixel at a whole scale,
// and against ImageMagick's -scale where the scale is not whole.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { ANCHO, PALETA } from './guion.mjs';
import { lee_png } from './png.mjs';

// A box of the page (x, y, and width and height as ancho and alto, or as a
// DOMRect's width and height) in device pixels.
export function en_dispositivo(r, dpr) {
  const ancho = r.ancho ?? r.width, alto = r.alto ?? r.height;
  return { x: Math.round(r.x * dpr), y: Math.round(r.y * dpr), ancho: Math.round(ancho * dpr), alto: Math.round(alto * dpr) };
}

// A screenshot as its PNG file, or as png.mjs has read it already.
const decodificada = captura => Buffer.isBuffer(captura) ? lee_png(captura) : captura;

// A screenshot's pixels over the picture (zona, in device pixels) against
// the canvas (lienzo, as guion.mjs's lee_lienzo gives it): pixels not in the
// palette (smoothing), and, at a whole scale k, pixels that are not the
// picture pixel they cover.
export function mira_captura(captura, lienzo, zona, k) {
  const png = decodificada(captura);
  const paletas = new Set(PALETA);
  let fuera = 0, mal = 0;
  for (let y = 0; y < zona.alto; y++) {
    for (let x = 0; x < zona.ancho; x++) {
      const rgb = png.rgb(zona.x + x, zona.y + y);
      if (!paletas.has(rgb)) { fuera++; continue; }
      if (k && rgb !== PALETA[parseInt(lienzo[Math.floor(y / k) * ANCHO + Math.floor(x / k)], 16)]) mal++;
    }
  }
  return { fuera, mal };
}

// ImageMagick's -scale of the canvas (a PNG of it) to the picture's shown
// size: nearest neighbour to the next whole scale, then an area reduction;
// as raw RGB bytes.
function escala_de_imagemagick(png_del_lienzo, ancho, alto) {
  const carpeta = mkdtempSync(join(tmpdir(), 'colorines-escala-'));
  try {
    writeFileSync(join(carpeta, 'p.png'), png_del_lienzo);
    const m = Math.ceil(ancho / ANCHO);
    const r = spawnSync('convert', [join(carpeta, 'p.png'), '-scale', `${m * 100}%`, '-scale', `${ancho}x${alto}!`,
      '-depth', '8', 'rgb:-'], { maxBuffer: 1 << 28, timeout: 60000 });
    if (r.status !== 0) throw new Error(`convert: ${r.error ? r.error.message : r.stderr}`);
    return r.stdout;
  } finally {
    rmSync(carpeta, { recursive: true, force: true });
  }
}

// A screenshot against ImageMagick's -scale of the canvas, over the part of
// the picture the page shows (zona; all of it unless zoomed), both boxes in
// device pixels: the largest difference in any channel, how many pixels
// differ by more than 1, and the first of them.
export function mira_escalado(captura, png_del_lienzo, imagen, zona = imagen) {
  const png = decodificada(captura);
  const rgb = escala_de_imagemagick(png_del_lienzo, imagen.ancho, imagen.alto);
  let maxima = 0, fuera = 0, primero = null;
  for (let y = 0; y < zona.alto; y++) {
    for (let x = 0; x < zona.ancho; x++) {
      const v = png.rgb(zona.x + x, zona.y + y);
      const i = ((zona.y - imagen.y + y) * imagen.ancho + zona.x - imagen.x + x) * 3;
      const d = Math.max(Math.abs((v >> 16) - rgb[i]), Math.abs((v >> 8 & 255) - rgb[i + 1]), Math.abs((v & 255) - rgb[i + 2]));
      maxima = Math.max(maxima, d);
      if (d > 1) {
        fuera++;
        primero = primero || { x, y };
      }
    }
  }
  return { maxima, fuera, primero };
}
