// The same script on both machines. The native runner (colorines-guion)
// plays it on the virtual machine and saves its captures; the browser plays
// it on the page under Playwright's clock, paused, so that the game runs only
// while the script lets time pass (clock.runFor), exactly as on the virtual
// machine: its waits are the page's timers, which only runFor fires, and the
// input the script gives wakes it at once, between two runFor calls. What the
// browser shows at each capture is then read back from the canvas.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { lee_png } from './png.mjs';

export const ANCHO = 640, ALTO = 480;
export const PALETA = [
  0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
];

export function analiza(texto) {
  const ordenes = [];
  for (const linea of texto.split('\n')) {
    const limpia = linea.replace(/#.*/, '').trim();
    if (!limpia) continue;
    const [orden, ...args] = limpia.split(/\s+/);
    ordenes.push({ orden, args });
  }
  return ordenes;
}

// A runner that has not ended by then is stuck: its test fails, rather than
// wait on it.
const LIMITE_DEL_EJECUTOR_MS = 120000;

// Plays a script or a recording in the runner (colorines-guion), traced, in
// a folder of its own that goes once what it wrote is read: its status, the
// checksums of the pictures it presented, its other messages, each
// capture's PNG by the name the script gave it, and its final.png decoded
// (null if it wrote none).
export function ejecuta(guion_bin, texto) {
  const carpeta = mkdtempSync(join(tmpdir(), 'colorines-guion-'));
  try {
    writeFileSync(join(carpeta, 'guion'), texto);
    const r = spawnSync(guion_bin, ['guion'], {
      cwd: carpeta, encoding: 'utf8', timeout: LIMITE_DEL_EJECUTOR_MS, maxBuffer: 1 << 26,
      stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, COLORINES_TRAZA: '1' },
    });
    if (r.error) throw new Error(`${guion_bin}: ${r.error.message}`);
    const lineas = r.stderr.split('\n');
    const capturas = {};
    for (const { orden, args } of analiza(texto)) {
      if (orden === 'captura' && existsSync(join(carpeta, args[0]))) capturas[args[0]] = readFileSync(join(carpeta, args[0]));
    }
    return {
      estado: r.status,
      sumas: lineas.filter(l => l.startsWith('presenta ')).map(l => l.split(' ')[2]),
      avisos: lineas.filter(l => l && !l.startsWith('presenta ')).join('\n'),
      capturas,
      final: capturas['final.png'] ? lee_png(capturas['final.png']) : null,
    };
  } finally {
    rmSync(carpeta, { recursive: true, force: true });
  }
}

// The script's captures, by name, and the runner's status.
export function corre_nativo(guion_bin, texto) {
  const { estado, capturas } = ejecuta(guion_bin, texto);
  return { estado, capturas };
}

// A recording that a failing test names, kept where it can be looked at after
// the run (the temporary directory goes with it): in the build's folder,
// under a name of the test's, written anew by each run.
export function guarda_para_ver(carpeta, nombre, texto) {
  mkdirSync(carpeta, { recursive: true });
  const ruta = join(carpeta, `${nombre}.guion`);
  writeFileSync(ruta, texto);
  return ruta;
}

// The calendar second a script starts at, for the page's clock.
export function inicio_de(texto) {
  const o = analiza(texto).find(x => x.orden === 'inicio');
  return o ? Number(o.args[0]) : 0;
}

// The page's clock installed and paused at the script's start, before the
// page loads: nothing of the game runs until the script lets time pass.
export async function reloj_parado(contexto, inicio_s) {
  await contexto.clock.install({ time: inicio_s * 1000 - 60000 });
  await contexto.clock.pauseAt(inicio_s * 1000);
}

// A point of the page for a picture pixel: the centre of that pixel as the
// canvas shows it now.
export async function punto_de_pagina(pagina, x, y) {
  const r = await pagina.locator('#pantalla').boundingBox();
  return { x: r.x + (x + 0.5) * r.width / ANCHO, y: r.y + (y + 0.5) * r.height / ALTO };
}

const TECLAS_POR_CODIGO = { 27: 'Escape', 13: 'Enter', 8: 'Backspace', 9: 'Tab' };

// Plays the script's input on the page; calls captura(nombre) at each capture.
export async function juega(pagina, texto, captura, { toque = false } = {}) {
  for (const { orden, args } of analiza(texto)) {
    switch (orden) {
    case 'inicio':
      break;
    case 'espera':
      await pagina.clock.runFor(Math.round(Number(args[0]) * 1000));
      break;
    case 'tecla':
      await pagina.keyboard.press(args[0]);
      break;
    case 'codigo': {
      const nombre = TECLAS_POR_CODIGO[Number(args[0])];
      if (!nombre) throw new Error(`no page key for code ${args[0]}`);
      await pagina.keyboard.press(nombre);
      break;
    }
    case 'raton': {
      const p = await punto_de_pagina(pagina, Number(args[0]), Number(args[1]));
      await pagina.mouse.move(p.x, p.y);
      break;
    }
    case 'pulsa':
      await pagina.mouse.down({ button: args[0] === 'derecho' ? 'right' : 'left' });
      break;
    case 'suelta':
      await pagina.mouse.up({ button: args[0] === 'derecho' ? 'right' : 'left' });
      break;
    case 'clic': {
      const p = await punto_de_pagina(pagina, Number(args[0]), Number(args[1]));
      if (toque) {
        await pagina.touchscreen.tap(p.x, p.y);
      } else {
        await pagina.mouse.move(p.x, p.y);
        await pagina.mouse.down();
        await pagina.mouse.up();
      }
      break;
    }
    case 'captura':
      await captura(args[0]);
      break;
    default:
      throw new Error(`the browser cannot play '${orden}'`);
    }
  }
}

// Runs in the page: the canvas as palette indices, one hex digit a pixel; a
// colour outside the palette shows as 'x'. The one reader of the game's
// canvas, for every engine (motores.mjs) and for a Playwright page here.
export function lienzo_en_la_pagina({ paleta, ancho, alto }) {
  const datos = document.getElementById('pantalla').getContext('2d').getImageData(0, 0, ancho, alto).data;
  const indice = new Map(paleta.map((c, i) => [c, i.toString(16)]));
  let s = '';
  for (let i = 0; i < datos.length; i += 4) s += indice.get((datos[i] << 16) | (datos[i + 1] << 8) | datos[i + 2]) || 'x';
  return s;
}

export const DEL_LIENZO = { paleta: PALETA, ancho: ANCHO, alto: ALTO };

export function lee_lienzo(pagina) {
  return pagina.evaluate(lienzo_en_la_pagina, DEL_LIENZO);
}

// A PNG of 640 x 480 (a capture of the runner's, the canvas's own) as
// palette indices, as lee_lienzo gives the canvas.
export function indices_de_png(png) {
  const imagen = lee_png(png);
  const indice = new Map(PALETA.map((v, i) => [v, i.toString(16)]));
  let s = '';
  for (let y = 0; y < imagen.alto; y++)
    for (let x = 0; x < imagen.ancho; x++) s += indice.get(imagen.rgb(x, y)) || 'x';
  return s;
}

// How two pictures differ: the count of pixels and the first one.
export function diferencia(a, b) {
  if (a.length !== b.length) return { pixeles: Math.max(a.length, b.length), primero: null };
  let pixeles = 0, primero = null;
  for (let i = 0; i < a.length; i++) {
    if (a[i] !== b[i]) {
      pixeles++;
      if (!primero) primero = { x: i % ANCHO, y: Math.floor(i / ANCHO), esperado: b[i], visto: a[i] };
    }
  }
  return { pixeles, primero };
}

export function indice_en(imagen, x, y) {
  return parseInt(imagen[y * ANCHO + x], 16);
}
