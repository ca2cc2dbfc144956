// The picture's size and place, the game's exact picture and a click on its
// pixel, and its sharp scaling against ImageMagick's -scale, in Firefox and
// WebKit at 1 and 2 device pixels per CSS pixel.
// Neither has Playwright's paused clock: the page plays on the real clock,
// and its own recording, replayed by the runner, proves its pictures.
//   imported by pruebas.mjs, whose arguments it reads: SITIO COLORINES_GUION
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';

import { puerto_libre, sirve } from './navegador.mjs';
import { tabla_de_tamanos } from './tabla.mjs';

const [sitio, guion_bin] = process.argv.slice(2).map(a => resolve(a));
const espera = ms => new Promise(r => setTimeout(r, ms));

let servidor;
before(async () => { servidor = await sirve(sitio); });
after(async () => { await servidor?.para(); });

// --- Two engines behind one small interface -------------------------------------

// Firefox over WebDriver BiDi.
async function firefox() {
  const navegador = await puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true });
  return {
    nombre: 'Firefox',
    async abre(direccion, { ancho, alto, dpr }) {
      const p = await navegador.newPage();
      await p.setViewport({ width: ancho, height: alto, deviceScaleFactor: dpr });
      await p.goto(direccion);
      return {
        evalua: src => p.evaluate(`(${src})()`),
        clic: async (x, y) => { await p.mouse.click(x, y); },
        captura: async () => Buffer.from(await p.screenshot()),
        tecla: k => p.keyboard.press(k),
        cierra: () => p.close(),
      };
    },
    cierra: () => navegador.close(),
  };
}

// WebKit: MiniBrowser under WebKitWebDriver, inside a display of its own;
// the ratio follows GDK_SCALE, one driver for each.
async function webkit() {
  const pantalla = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '3000x2000x24', '-nolisten', 'tcp'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const numero = await new Promise(r => pantalla.stdout.once('data', d => r(String(d).trim())));
  const drivers = new Map();
  async function driver(dpr) {
    if (drivers.has(dpr)) return drivers.get(dpr);
    const puerto = await puerto_libre();
    const proceso = spawn('WebKitWebDriver', [`--port=${puerto}`], {
      env: { ...process.env, DISPLAY: ':' + numero, GDK_SCALE: String(dpr) }, stdio: 'ignore',
    });
    const base = `http://127.0.0.1:${puerto}`;
    for (let i = 0; i < 100; i++) {
      try { if ((await fetch(base + '/status')).ok) break; } catch { /* not up yet */ }
      await espera(50);
    }
    const d = { proceso, base };
    drivers.set(dpr, d);
    return d;
  }
  const pide = async (base, metodo, ruta, cuerpo) => {
    const r = await fetch(base + ruta, { method: metodo, headers: { 'content-type': 'application/json' }, body: cuerpo ? JSON.stringify(cuerpo) : undefined });
    const j = await r.json();
    if (j.value && j.value.error) throw new Error(`${ruta}: ${j.value.error} ${j.value.message}`);
    return j.value;
  };
  return {
    nombre: 'WebKit',
    async abre(direccion, { ancho, alto, dpr }) {
      const { base } = await driver(dpr);
      const { sessionId } = await pide(base, 'POST', '/session', { capabilities: { alwaysMatch: {
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': { binary: '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', args: ['--automation'] },
      } } });
      const s = `/session/${sessionId}`;
      // The toolbar takes 38 pixels of the window's height.
      await pide(base, 'POST', s + '/window/rect', { width: ancho, height: alto + 38 });
      await pide(base, 'POST', s + '/url', { url: direccion });
      return {
        evalua: src => pide(base, 'POST', s + '/execute/async', {
          script: `const listo = arguments[arguments.length - 1]; Promise.resolve((${src})()).then(listo, e => listo('error: ' + e));`, args: [],
        }),
        clic: (x, y) => pide(base, 'POST', s + '/actions', { actions: [{ type: 'pointer', id: 'raton', parameters: { pointerType: 'mouse' }, actions: [
          { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
          { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }] }),
        // Shift and the letter type an upper-case letter.
        tecla: k => pide(base, 'POST', s + '/actions', { actions: [{ type: 'key', id: 'teclado', actions: k === 'Escape'
          ? [{ type: 'keyDown', value: '\ue00c' }, { type: 'keyUp', value: '\ue00c' }]
          : [{ type: 'keyDown', value: '\ue008' }, { type: 'keyDown', value: k }, { type: 'keyUp', value: k }, { type: 'keyUp', value: '\ue008' }] }] }),
        captura: async () => Buffer.from(await pide(base, 'GET', s + '/screenshot'), 'base64'),
        cierra: () => pide(base, 'DELETE', s),
      };
    },
    async cierra() {
      for (const { proceso } of drivers.values()) proceso.kill();
      pantalla.kill();
    },
  };
}

// --- The checks -----------------------------------------------------------------

// The runner's replay of a recording, traced: its status and its pictures'
// checksums.
function repite(texto) {
  const carpeta = mkdtempSync(join(tmpdir(), 'colorines-motor-'));
  writeFileSync(join(carpeta, 'partida.guion'), texto);
  const r = spawnSync(guion_bin, ['partida.guion'], {
    cwd: carpeta, encoding: 'utf8', env: { ...process.env, COLORINES_TRAZA: '1' },
  });
  rmSync(carpeta, { recursive: true, force: true });
  return { estado: r.status, sumas: r.stderr.split('\n').filter(l => l.startsWith('presenta ')).map(l => l.split(' ')[2]) };
}

// The picture's part of a screenshot against ImageMagick's -scale of the
// game's canvas: nearest neighbour to the next whole scale, then an area
// reduction to the shown size. The largest difference in any channel.
async function mira_escalado(pagina, zona) {
  const carpeta = mkdtempSync(join(tmpdir(), 'colorines-motor-'));
  try {
    // The dial moves on the real clock: the canvas must be the same before
    // and after the screenshot.
    const lienzo = () => pagina.evalua(`() => document.getElementById('pantalla').toDataURL('image/png')`);
    let png = null;
    for (let i = 0; i < 5 && !png; i++) {
      const antes = await lienzo(), captura = await pagina.captura();
      if (antes !== await lienzo()) continue;
      png = antes;
      writeFileSync(join(carpeta, 'c.png'), captura);
    }
    if (!png) return Infinity;
    writeFileSync(join(carpeta, 'p.png'), Buffer.from(png.split(',')[1], 'base64'));
    const m = Math.ceil(zona.ancho / 640);
    const crudo = (...args) => spawnSync('convert', [...args, '-depth', '8', 'rgb:-'], { maxBuffer: 1 << 28 }).stdout;
    const esperada = crudo(join(carpeta, 'p.png'), '-scale', `${m * 100}%`, '-scale', `${zona.ancho}x${zona.alto}!`);
    const vista = crudo(join(carpeta, 'c.png'), '-crop', `${zona.ancho}x${zona.alto}+${zona.x}+${zona.y}`, '+repage');
    if (vista.length !== esperada.length) return Infinity;
    let maxima = 0;
    for (let i = 0; i < vista.length; i++) maxima = Math.max(maxima, Math.abs(vista[i] - esperada[i]));
    return maxima;
  } finally {
    rmSync(carpeta, { recursive: true, force: true });
  }
}

const ESTADO = `() => [document.documentElement.dataset.programa, innerWidth, innerHeight, devicePixelRatio,
  JSON.stringify(document.getElementById('pantalla').getBoundingClientRect())].join(' ')`;
// The page's current session as stored: the one with the highest number,
// where a browser profile keeps the ones before it too.
const GRABACION = `() => window.colorines_prueba.grabado().then(() => new Promise(bien => {
  indexedDB.open('colorines', 1).onsuccess = e => {
    const lineas = e.target.result.transaction('lineas').objectStore('lineas');
    lineas.openKeyCursor(null, 'prev').onsuccess = c => {
      const n = c.target.result.key[0];
      lineas.getAll(IDBKeyRange.bound([n], [n, Infinity])).onsuccess = g => bien(g.target.result.join(''));
    };
  };
})).then(t => JSON.stringify({ texto: t, sumas: window.colorines_prueba.sumas() }))`;

async function espera_a(pagina, que) {
  for (let i = 0; i < 200; i++) {
    const e = String(await pagina.evaluar(ESTADO));
    if (e.startsWith(que + ' ')) return e;
    await espera(50);
  }
  throw new Error(`never ${que}`);
}

// Rows of the shared table: 1024 x 768 is 4:3, and its picture would fill
// the page, so the corner controls take a strip of 32 CSS pixels first.
const casos = [
  { ancho: 1366, alto: 768, dpr: 1 }, { ancho: 1920, alto: 1080, dpr: 1 }, { ancho: 1024, alto: 768, dpr: 1, franja: 32 },
  { ancho: 1366, alto: 768, dpr: 2 }, { ancho: 1440, alto: 900, dpr: 2 },
];

for (const lanza of [firefox, webkit]) {
  test(`${lanza.name}: the picture's size and place, sharp as -scale makes it, the game's own picture, and a click on its pixel`, { timeout: 180000 }, async () => {
    const motor = await lanza();
    try {
      for (const caso of casos) {
        const como = `${motor.nombre} at ${caso.ancho} x ${caso.alto}, ${caso.dpr}`;
        const pagina = await motor.abre(servidor.direccion + '?prueba', caso);
        pagina.evaluar = pagina.evalua;
        const estado = (await espera_a(pagina, 'en-marcha')).split(' ');
        assert.deepEqual(estado.slice(1, 4).map(Number), [caso.ancho, caso.alto, caso.dpr], `${como}: the page's own size`);
        const r = JSON.parse(estado[4]);
        // The free area is the page, less a strip for the corner controls
        // where no bar beside or above the picture holds them.
        const W = caso.ancho * caso.dpr, H = caso.alto * caso.dpr - (caso.franja || 0);
        const fila = tabla_de_tamanos().find(f => f.W === W && f.H === H && f.r === caso.dpr && f.modo === 'auto');
        const visto = { ancho: Math.round(r.width * caso.dpr), alto: Math.round(r.height * caso.dpr), x: Math.round(r.x * caso.dpr), y: Math.round(r.y * caso.dpr) - (caso.franja || 0) };
        assert.deepEqual(visto, fila.esperado, como);

        // A game, sharp on the screen, and a click on the counter's top-left
        // pixel: bomb mode.
        await espera(500);
        await pagina.tecla('S');
        await espera(800);
        const zona = { ...visto, y: visto.y + (caso.franja || 0) };
        const diferencia = await mira_escalado(pagina, zona);
        assert.ok(diferencia <= 1, `${como}: the shown picture is off -scale by ${diferencia}`);
        const [px, py] = [280, 30];
        const x = r.x + (px + 0.5) * r.width / 640, y = r.y + (py + 0.5) * r.height / 480;
        await pagina.clic(x, y);
        await espera(500);
        await pagina.tecla('Escape');
        await espera_a(pagina, 'terminado');
        const { texto, sumas } = JSON.parse(await pagina.evalua(GRABACION));
        // WebDriver's pointer takes whole CSS pixels: the pixel under the
        // point it was given.
        const cx = Math.round(x), cy = Math.round(y);
        const esperado = lanza === webkit
          ? [Math.floor((cx - r.x) * 640 / r.width), Math.floor((cy - r.y) * 480 / r.height)] : [px, py];
        // The pointer's last place before the press, as the game read it.
        const entradas = texto.split('\n').filter(l => /^(raton|pulsa)\b/.test(l));
        const pulsa = entradas.indexOf('pulsa');
        assert.equal(entradas[pulsa - 1], `raton ${esperado[0]} ${esperado[1]}`, `${como}: the click did not land on its pixel`);
        const replay = repite(texto);
        assert.equal(replay.estado, 0, como);
        assert.ok(sumas.length > 3, `${como}: only ${sumas.length} pictures`);
        assert.deepEqual(replay.sumas, sumas, `${como}: the replay presented other pictures than the page`);
        await pagina.cierra();
      }
    } finally {
      await motor.cierra();
    }
  });
}
