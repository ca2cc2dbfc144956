// The browser edition's benchmarks, each side by side with its baseline in
// one run, in Debian's chromium, headless:
//   size     each file of the site as gzip -9 makes it (goal: 32 KB in all)
//   load     navigation start, empty cache, to the animation frame after the
//            first picture; median of 11, against a bare page of ours that
//            loads an empty module and draws one 640 x 480 frame (goal 1.2x),
//            in Chromium and in Firefox (Debian's firefox-esr, headless,
//            driven by puppeteer-core over WebDriver BiDi), each against the
//            bare page in the same engine
//   cpu      Chromium's whole process tree over 10 s of a game left alone,
//            against a blank page (goal: 1% of a core more), and a page that
//            redraws every animation frame, for scale
//   latency  an input event's time stamp to the animation frame after the
//            picture that shows its effect, 20 clicks (goal: worst 16.7 ms)
//   scaled   the same to the frame after the scaled view shows it, at sizes
//            that are not whole: 1366 x 768 in auto (f = 1.6) and 3840 x 2160
//            in llena (f = 4.5) (goal: worst 16.7 ms); and the time to scale
//            the whole view, as a resize or a pinch does
//   node bench/web/bench_web.mjs SITIO [size load latency scaled cpu]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';

import { opciones_de_lanzamiento, sirve } from '../../tests/web/navegador.mjs';
import { cpu_del_arbol } from './cpu.mjs';

const sitio = resolve(process.argv[2] || 'build-web/sitio');
const partes = process.argv.length > 3 ? new Set(process.argv.slice(3)) : new Set(['size', 'load', 'latency', 'scaled', 'cpu']);
const mediana = v => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const ms = v => v.toFixed(1) + ' ms';
const RUTA_DE_FIREFOX = process.env.COLORINES_FIREFOX || '/usr/bin/firefox-esr';
const carga_de_la_maquina = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

// --- Size ------------------------------------------------------------------

function tamanos() {
  console.log('size (gzip -9):');
  let total = 0;
  for (const f of ['index.html', 'colorines.js', 'colorines.wasm', 'manifest.webmanifest', 'sw.js']) {
    const n = execFileSync('gzip', ['-9', '-c', join(sitio, f)]).length;
    total += n;
    console.log(`  ${f.padEnd(22)} ${String(n).padStart(6)} bytes`);
  }
  console.log(`  ${'total'.padEnd(22)} ${String(total).padStart(6)} bytes  (goal <= 32768: ${total <= 32768 ? 'met' : 'NOT met'})`);
}

// --- Pages of our own to compare with ---------------------------------------

function sitio_de_referencia() {
  const carpeta = mkdtempSync(join(tmpdir(), 'colorines-referencia-'));
  // The least module there is: the magic number and the version.
  writeFileSync(join(carpeta, 'vacio.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  writeFileSync(join(carpeta, 'minima.html'), `<!DOCTYPE html><html><head><meta charset="utf-8"><title>m</title>
<style>html,body{margin:0;background:#000}canvas{image-rendering:pixelated}</style></head>
<body><canvas id="c" width="640" height="480"></canvas><script src="minima.js"></script></body></html>`);
  writeFileSync(join(carpeta, 'minima.js'), `WebAssembly.instantiateStreaming(fetch('vacio.wasm'), {}).then(function () {
  var g = document.getElementById('c').getContext('2d', { alpha: false });
  g.putImageData(new ImageData(640, 480), 0, 0);
  requestAnimationFrame(function () { performance.mark('minima-primer-fotograma'); });
});`);
  writeFileSync(join(carpeta, 'redibuja.html'), `<!DOCTYPE html><html><head><meta charset="utf-8"><title>r</title></head>
<body style="margin:0;background:#000"><canvas id="c" width="640" height="480"></canvas><script src="redibuja.js"></script></body></html>`);
  writeFileSync(join(carpeta, 'redibuja.js'), `var g = document.getElementById('c').getContext('2d', { alpha: false });
var imagen = new ImageData(640, 480), n = 0;
function pinta() { imagen.data[(n++ % 307200) * 4] = 255; g.putImageData(imagen, 0, 0); requestAnimationFrame(pinta); }
requestAnimationFrame(pinta);`);
  writeFileSync(join(carpeta, 'blanca.html'), '<!DOCTYPE html><html><head><meta charset="utf-8"><title>b</title></head><body></body></html>');
  return carpeta;
}

// --- Load --------------------------------------------------------------------

// The harness keeps out of the page until the mark is made: Playwright's
// own script for waitForFunction takes some 11 ms of the page's main thread
// the first time, and it goes in once the load event has fired. The bare
// page's load event comes before its module is even fetched, the game's
// only once its scripts have run, so that time fell between the game's
// first picture and its frame, and on the game's figure alone. An observer
// put in before the page's own scripts tells the mark instead, on the
// console, after the fact, the same way on both pages.
const AVISA_DE_LA_MARCA = marca => {
  new PerformanceObserver(lista => {
    for (const e of lista.getEntries()) if (e.name === marca) console.debug('marca ' + e.startTime);
  }).observe({ type: 'mark' });
};

// Each load in a context of its own: an empty cache, no service worker.
async function carga(navegador, direccion, marca) {
  const contexto = await navegador.newContext({ serviceWorkers: 'block' });
  const pagina = await contexto.newPage();
  await pagina.addInitScript(AVISA_DE_LA_MARCA, marca);
  const aviso = pagina.waitForEvent('console', { predicate: m => m.text().startsWith('marca '), timeout: 30000 });
  await pagina.goto(direccion);
  const valor = Number((await aviso).text().slice('marca '.length));
  await contexto.close();
  return valor;
}

// The same in Firefox, through puppeteer: a user context of its own is an
// empty cache and storage, so no service worker from a load before.
async function carga_firefox(navegador, direccion, marca) {
  const contexto = await navegador.createBrowserContext();
  try {
    const pagina = await contexto.newPage();
    await pagina.evaluateOnNewDocument(AVISA_DE_LA_MARCA, marca);
    let temporizador;
    const aviso = new Promise((bien, mal) => {
      temporizador = setTimeout(() => mal(new Error(`no ${marca} in 30 s`)), 30000);
      pagina.on('console', m => { if (m.text().startsWith('marca ')) bien(m.text()); });
    });
    await pagina.goto(direccion);
    const texto = await aviso.finally(() => clearTimeout(temporizador));
    return Number(texto.slice('marca '.length));
  } finally {
    await contexto.close();
  }
}

async function cargas(motor, carga_en, juego, referencia) {
  const nuestras = [], minimas = [];
  for (let i = 0; i < 11; i++) {
    nuestras.push(await carga_en(juego, 'colorines-primer-fotograma'));
    minimas.push(await carga_en(referencia + 'minima.html', 'minima-primer-fotograma'));
  }
  const a = mediana(nuestras), b = mediana(minimas);
  console.log(`  ${motor.padEnd(9)} colorines   ${ms(a)}   (runs ${nuestras.map(v => v.toFixed(0)).join(' ')})`);
  console.log(`  ${motor.padEnd(9)} bare page   ${ms(b)}   (runs ${minimas.map(v => v.toFixed(0)).join(' ')})`);
  console.log(`  ${motor.padEnd(9)} ratio       ${(a / b).toFixed(2)}x  (goal <= 1.2x: ${a / b <= 1.2 ? 'met' : 'NOT met'})`);
}

async function cargas_en_firefox(juego, referencia) {
  const navegador = await puppeteer.launch({ browser: 'firefox', executablePath: RUTA_DE_FIREFOX, headless: true });
  try {
    await cargas('firefox', (d, m) => carga_firefox(navegador, d, m), juego, referencia);
  } finally {
    await navegador.close();
  }
}

// --- CPU ---------------------------------------------------------------------

async function cpu(servidor_navegador, navegador, juego, referencia) {
  const pid = servidor_navegador.process().pid;
  const casos = {
    'blank page': async p => p.goto(referencia + 'blanca.html'),
    'idle game': async p => {
      await p.goto(juego);
      await p.waitForFunction(() => document.documentElement.dataset.programa === 'en-marcha');
      await p.waitForTimeout(500);
      await p.keyboard.press('S');
    },
    'redraw every frame': async p => p.goto(referencia + 'redibuja.html'),
  };
  const medidas = Object.fromEntries(Object.keys(casos).map(k => [k, []]));
  for (let ronda = 0; ronda < 3; ronda++) {
    for (const [nombre, prepara] of Object.entries(casos)) {
      const contexto = await navegador.newContext({ serviceWorkers: 'block' });
      const pagina = await contexto.newPage();
      await prepara(pagina);
      await pagina.waitForTimeout(2000);
      const antes = cpu_del_arbol(pid), t0 = process.hrtime.bigint();
      await new Promise(r => setTimeout(r, 10000));
      const segundos = Number(process.hrtime.bigint() - t0) / 1e9;
      medidas[nombre].push((cpu_del_arbol(pid) - antes) / segundos * 100);
      await contexto.close();
    }
  }
  console.log('cpu (Chromium\'s process tree over 10 s, median of 3 rounds):');
  for (const [nombre, v] of Object.entries(medidas))
    console.log(`  ${nombre.padEnd(20)} ${mediana(v).toFixed(2)}% of a core   (rounds ${v.map(x => x.toFixed(2)).join(' ')})`);
  const mas = mediana(medidas['idle game']) - mediana(medidas['blank page']);
  console.log(`  idle game - blank    ${mas.toFixed(2)}% of a core  (goal <= 1%: ${mas <= 1 ? 'met' : 'NOT met'})`);
}

// --- Latency -----------------------------------------------------------------

// Each click on the bomb counter toggles its box; the first picture
// presented after the press is the one that shows it. Given a canvas's id,
// only what is drawn into that canvas counts: the view (#vista), the picture
// the player sees, is drawn by the module scaling the part that changed.
const MIDE_LATENCIA = lienzo => {
  window.latencias = [];
  let pendiente = null;
  addEventListener('pointerdown', e => { pendiente = e.timeStamp; }, true);
  const pon = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    pon.apply(this, args);
    if (pendiente === null || (lienzo && this.canvas.id !== lienzo)) return;
    const desde = pendiente;
    pendiente = null;
    requestAnimationFrame(() => window.latencias.push(performance.now() - desde));
  };
};

// A game dealt, then 20 clicks on the counter box at uneven intervals, each
// arming or disarming bomb mode, so that each one draws; the latencies the
// page's script measured, and the picture's box they were made on.
async function clics_en_el_contador(pagina) {
  await pagina.waitForTimeout(500);
  await pagina.keyboard.press('S');
  await pagina.waitForTimeout(1000);
  const r = await pagina.locator('#pantalla').boundingBox();
  const x = r.x + 340.5 * r.width / 640, y = r.y + 50.5 * r.height / 480;
  await pagina.mouse.move(x, y);
  for (let i = 0; i < 20; i++) {
    await pagina.waitForTimeout(250 + 37 * (i % 5));
    await pagina.mouse.down();
    await pagina.mouse.up();
  }
  await pagina.waitForFunction(() => window.latencias.length >= 20, null, { timeout: 5000 }).catch(() => {});
  return { v: await pagina.evaluate(() => window.latencias), r };
}

async function latencia(navegador, juego) {
  const contexto = await navegador.newContext({ serviceWorkers: 'block' });
  const pagina = await contexto.newPage();
  await pagina.addInitScript(MIDE_LATENCIA, null);
  await pagina.goto(juego);
  await pagina.waitForFunction(() => document.documentElement.dataset.programa === 'en-marcha');
  const { v } = await clics_en_el_contador(pagina);
  await contexto.close();
  console.log('latency (input event time stamp to the frame after its picture, 20 clicks):');
  console.log(`  median ${ms(mediana(v))}, worst ${ms(Math.max(...v))} of ${v.length}  (goal worst <= 16.7 ms: ${v.length === 20 && Math.max(...v) <= 16.7 ? 'met' : 'NOT met'})`);
}

// --- Latency through the scaled view ---------------------------------------------

async function latencia_escalada(navegador, juego, { ancho, alto, modo }) {
  const contexto = await navegador.newContext({ serviceWorkers: 'block', viewport: { width: ancho, height: alto } });
  const pagina = await contexto.newPage();
  await pagina.addInitScript(MIDE_LATENCIA, 'vista');
  await pagina.goto(juego + '?prueba');
  await pagina.waitForFunction(() => document.documentElement.dataset.programa === 'en-marcha');
  await pagina.evaluate(m => window.colorines_prueba.escala(m), modo);
  const { v, r } = await clics_en_el_contador(pagina);
  // The whole view scaled again, as a resize does: the page laid out
  // again, which alone leaves a view in place as it is, and the view drawn.
  const enteras = await pagina.evaluate(m => {
    const t = [];
    for (let i = 0; i < 5; i++) {
      const antes = performance.now();
      window.colorines_prueba.escala(m);
      window.colorines_prueba.repinta_la_vista();
      t.push(performance.now() - antes);
    }
    return t;
  }, modo);
  await contexto.close();
  const f = r.width / 640;
  console.log(`  ${ancho} x ${alto} ${modo.padEnd(6)} ${r.width} x ${r.height} (f = ${f}): median ${ms(mediana(v))}, worst ${ms(Math.max(...v))} of ${v.length}` +
    `  (goal worst <= 16.7 ms: ${v.length === 20 && Math.max(...v) <= 16.7 ? 'met' : 'NOT met'});` +
    ` whole view ${ms(mediana(enteras))} median, ${ms(Math.max(...enteras))} worst of 5`);
}

async function latencias_escaladas(navegador, juego) {
  console.log('latency through the scaled view (input event time stamp to the frame after the view shows it, 20 clicks):');
  await latencia_escalada(navegador, juego, { ancho: 1366, alto: 768, modo: 'auto' });
  await latencia_escalada(navegador, juego, { ancho: 3840, alto: 2160, modo: 'llena' });
}

// --- The run -----------------------------------------------------------------

console.log(`machine load before: ${carga_de_la_maquina()} (1, 5, 15 min), ${execFileSync('nproc').toString().trim()} cores`);
if (partes.has('size')) tamanos();
const referencia = sitio_de_referencia();
let servidor, otro, servidor_navegador, navegador;
try {
  servidor = await sirve(sitio);
  otro = await sirve(referencia);
  servidor_navegador = await chromium.launchServer(opciones_de_lanzamiento());
  navegador = await chromium.connect(servidor_navegador.wsEndpoint());
  if (partes.has('load')) {
    console.log('load (navigation start to the frame after the first picture, median of 11, empty cache):');
    await cargas('chromium', (d, m) => carga(navegador, d, m), servidor.direccion, otro.direccion);
    await cargas_en_firefox(servidor.direccion, otro.direccion);
  }
  if (partes.has('latency')) await latencia(navegador, servidor.direccion);
  if (partes.has('scaled')) await latencias_escaladas(navegador, servidor.direccion);
  if (partes.has('cpu')) await cpu(servidor_navegador, navegador, servidor.direccion, otro.direccion);
} finally {
  await navegador?.close();
  await servidor_navegador?.close();
  await servidor?.para();
  await otro?.para();
  rmSync(referencia, { recursive: true, force: true });
}
console.log(`machine load after: ${carga_de_la_maquina()}`);
