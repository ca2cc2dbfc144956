// The same script on both machines. The native runner (colorines-guion)
// plays it on the virtual machine and saves its captures; the browser plays
// it on the page under Playwright's clock, paused, so that the game runs only
// while the script lets time pass (clock.runFor), exactly as on the virtual
// machine: its waits are the page's timers, which only runFor fires, and the
// input the script gives wakes it at once, between two runFor calls. What the
// browser shows at each capture is then read back from the canvas.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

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

// Runs the script natively in a folder of its own; gives each capture's
// PNG, by the name the script gave it.
export function corre_nativo(guion_bin, texto) {
  const carpeta = mkdtempSync(join(tmpdir(), 'colorines-guion-'));
  writeFileSync(join(carpeta, 'guion'), texto);
  let estado = 0;
  try {
    execFileSync(guion_bin, ['guion'], { cwd: carpeta, stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (e) {
    estado = e.status;
  }
  const capturas = {};
  for (const { orden, args } of analiza(texto)) {
    if (orden === 'captura') capturas[args[0]] = readFileSync(join(carpeta, args[0]));
  }
  return { estado, capturas, carpeta };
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

// The canvas as palette indices, one hex digit a pixel; a colour outside the
// palette shows as 'x'.
export async function lee_lienzo(pagina) {
  return pagina.evaluate(({ paleta, ancho, alto }) => {
    const datos = document.getElementById('pantalla').getContext('2d').getImageData(0, 0, ancho, alto).data;
    const indice = new Map(paleta.map((c, i) => [c, i.toString(16)]));
    let s = '';
    for (let i = 0; i < datos.length; i += 4) {
      s += indice.get((datos[i] << 16) | (datos[i + 1] << 8) | datos[i + 2]) || 'x';
    }
    return s;
  }, { paleta: PALETA, ancho: ANCHO, alto: ALTO });
}

// A PNG as palette indices, decoded by the browser on a page of its own.
export async function indices_de_png(pagina_libre, png) {
  const url = 'data:image/png;base64,' + png.toString('base64');
  return pagina_libre.evaluate(async ({ url, paleta }) => {
    const img = new Image();
    img.src = url;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const datos = g.getImageData(0, 0, c.width, c.height).data;
    const indice = new Map(paleta.map((v, i) => [v, i.toString(16)]));
    let s = '';
    for (let i = 0; i < datos.length; i += 4) {
      s += indice.get((datos[i] << 16) | (datos[i + 1] << 8) | datos[i + 2]) || 'x';
    }
    return s;
  }, { url, paleta: PALETA });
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
