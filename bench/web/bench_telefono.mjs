// The page on a phone, side by side in one run with a bare page that shows
// a 640 x 480 canvas and pinches, pans and turns it by a CSS transform
// alone. Chromium at 844 x 390 CSS pixels, 3 device pixels each, touch, its
// processor slowed 4 times (Emulation.setCPUThrottlingRate, as a mobile
// audit does):
//   gestures  a pinch of 40 steps, a pan of 40 steps, and the phone turned
//             (844 x 390 to 390 x 844 and back): the intervals between
//             animation frames, median, p90 and worst (goal: at most 2 over
//             25 ms, none over 33.4 ms)
//   tap       a tap's lift, from the moment the page has it, to the frame
//             after the picture that shows it, median and worst of 20 (goal:
//             worst 20 ms); Chromium hands a touch's lift to any page with
//             its next frame, 0 to 17 ms after the event's time stamp, which
//             the bare page pays as much
//   sharp     frames from a gesture's end to the first that shows the sharp
//             view again (goal: the next one)
//   long      tasks over 50 ms from navigation to the first picture, and
//             during each gesture (goal: none)
//   load      navigation to the frame after the first picture, median of 7,
//             throttled and not (goal: 1.2x the bare page)
//   scaler    the whole view scaled by the module in the page against the
//             native scaler (build/bench/bench_escalado) at the same size
//             (goal: 2x)
//   node bench/web/bench_telefono.mjs SITIO [BENCH_ESCALADO [gestures load scaler]]
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';

import { opciones_de_lanzamiento, sirve } from '../../tests/web/navegador.mjs';

const sitio = resolve(process.argv[2] || 'build-web/sitio');
const escalado_nativo = resolve(process.argv[3] || 'build/bench/bench_escalado');
const partes = process.argv.length > 4 ? new Set(process.argv.slice(4)) : new Set(['gestures', 'load', 'scaler']);
const TELEFONO = { width: 844, height: 390 };
const GIRADO = { width: 390, height: 844 };
const FRENO = 4;
const ordena = v => [...v].sort((a, b) => a - b);
const percentil = (v, p) => ordena(v)[Math.min(v.length - 1, Math.floor(p * v.length))];
const mediana = v => percentil(v, 0.5);
const ms = v => (v === undefined ? '-' : v.toFixed(1)).padStart(6) + ' ms';
const meta = bien => bien ? 'met' : 'NOT met';
const espera = t => new Promise(r => setTimeout(r, t));

// --- The bare page --------------------------------------------------------

// The least page that does what the game's does on a phone: an empty module
// fetched and instantiated, one picture put on a 640 x 480 canvas, the
// canvas fitted to the window and, under two fingers, scaled and moved by a
// transform; a tap puts a small picture where it lands.
function pagina_desnuda() {
  const carpeta = mkdtempSync(join(tmpdir(), 'colorines-telefono-'));
  writeFileSync(join(carpeta, 'vacio.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  writeFileSync(join(carpeta, 'index.html'), `<!DOCTYPE html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width,initial-scale=1"><title>t</title>
<style>html,body{margin:0;background:#000;overflow:hidden;touch-action:none}
canvas{position:absolute;left:0;top:0;transform-origin:0 0;image-rendering:pixelated}</style></head>
<body><canvas id="c" width="640" height="480"></canvas><script src="t.js"></script></body></html>`);
  writeFileSync(join(carpeta, 't.js'), `var c = document.getElementById('c'), g = null;
var base = { x: 0, y: 0, f: 1 }, vista = base, dedos = new Map(), inicio = null;
function encaja() {
  var W = innerWidth, H = innerHeight, f = Math.min(W / 640, H / 480);
  vista = base = { x: (W - 640 * f) / 2, y: (H - 480 * f) / 2, f: f };
  pon();
}
function pon() { c.style.transform = 'translate(' + vista.x + 'px,' + vista.y + 'px) scale(' + vista.f + ')'; }
function medida() {
  var p = Array.from(dedos.values());
  return { d: Math.hypot(p[0].x - p[1].x, p[0].y - p[1].y) || 1, x: (p[0].x + p[1].x) / 2, y: (p[0].y + p[1].y) / 2 };
}
addEventListener('resize', encaja);
addEventListener('pointerdown', function (e) {
  dedos.set(e.pointerId, { x: e.clientX, y: e.clientY });
  if (dedos.size === 2) inicio = { m: medida(), v: vista };
});
addEventListener('pointermove', function (e) {
  if (!dedos.has(e.pointerId)) return;
  dedos.set(e.pointerId, { x: e.clientX, y: e.clientY });
  if (!inicio || dedos.size !== 2) return;
  var m = medida(), k = Math.max(1, inicio.v.f * m.d / inicio.m.d / base.f) * base.f / inicio.v.f;
  vista = { x: m.x - (inicio.m.x - inicio.v.x) * k, y: m.y - (inicio.m.y - inicio.v.y) * k, f: inicio.v.f * k };
  pon();
});
function levanta(e) {
  if (!dedos.delete(e.pointerId)) return;
  if (dedos.size < 2) inicio = null;
  if (e.type === 'pointerup' && dedos.size === 0 && g) g.putImageData(new ImageData(20, 20), 320, 240);
}
addEventListener('pointerup', levanta);
addEventListener('pointercancel', levanta);
encaja();
WebAssembly.instantiateStreaming(fetch('vacio.wasm'), {}).then(function () {
  g = c.getContext('2d', { alpha: false });
  g.putImageData(new ImageData(640, 480), 0, 0);
  requestAnimationFrame(function () { performance.mark('primer-fotograma'); });
});`);
  return carpeta;
}

// --- What watches inside each page, from before its first script ---------

// What a page says on the console at its first picture.
const PRIMERO = 'colorines-banco: primer fotograma';

// Long tasks from the start, every animation frame's time, the last lift's
// time stamp, and the frame after the first picture put on the shown canvas
// after that lift; the game's first-frame mark under the bare page's name.
const VIGILA = () => {
  window.medidas = { largas: [], fotogramas: [], toques: [], alzado: null };
  const m = window.medidas;
  try {
    new PerformanceObserver(l => { for (const e of l.getEntries()) m.largas.push([e.startTime, e.duration]); })
      .observe({ type: 'longtask', buffered: true });
  } catch { /* no long task timing */ }
  new PerformanceObserver(l => {
    for (const e of l.getEntries()) {
      if (e.name !== 'colorines-primer-fotograma' && e.name !== 'primer-fotograma') continue;
      m.primero = e.startTime;
      console.debug(PRIMERO);
    }
  }).observe({ type: 'mark', buffered: true });
  // Frames from a gesture's end (the last finger up, a resize) to the first
  // that shows the sharp view again.
  m.fin_del_gesto = null;
  m.tras_el_gesto = null;
  const fin_del_gesto = () => { m.fin_del_gesto = 0; m.tras_el_gesto = null; };
  addEventListener('touchend', e => { if (e.touches.length === 0) fin_del_gesto(); }, true);
  addEventListener('resize', fin_del_gesto, true);
  const mira_la_vista = () => {
    if (m.fin_del_gesto === null) return;
    const v = document.getElementById('vista');
    if (!v) return;
    m.fin_del_gesto++;
    if (v.hidden || v.style.visibility === 'hidden') return;
    m.tras_el_gesto = m.fin_del_gesto;
    m.fin_del_gesto = null;
  };
  const cuenta = t => { m.fotogramas.push(t); mira_la_vista(); requestAnimationFrame(cuenta); };
  requestAnimationFrame(cuenta);
  addEventListener('pointerup', e => { if (e.isPrimary && m.midiendo) m.alzado = performance.now(); }, true);
  // The canvas the player sees: the sharp view where it shows, the picture
  // itself where it does not (the bare page's only one).
  const pon = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    pon.apply(this, args);
    if (m.alzado === null) return;
    const vista = document.getElementById('vista');
    const mostrado = vista && !vista.hidden ? 'vista' : this.canvas.id === 'c' ? 'c' : 'pantalla';
    if (this.canvas.id !== mostrado) return;
    const desde = m.alzado;
    m.alzado = null;
    requestAnimationFrame(() => m.toques.push(performance.now() - desde));
  };
};

// --- One phone --------------------------------------------------------------

async function abre(navegador, direccion, freno) {
  const contexto = await navegador.newContext({
    viewport: TELEFONO, deviceScaleFactor: 3, hasTouch: true, isMobile: true, serviceWorkers: 'block',
  });
  const pagina = await contexto.newPage();
  const cdp = await contexto.newCDPSession(pagina);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: freno });
  await pagina.addInitScript(`const PRIMERO = ${JSON.stringify(PRIMERO)}; (${VIGILA})();`);
  // The first picture is heard as a console message. Waited for by a
  // function polled in the page, it brought the harness's own script into
  // the page during the load: a task of 65 to 100 ms on the slowed
  // processor, taken for the page's, and its first picture held back.
  let visto;
  const primer_fotograma = new Promise(r => { visto = r; });
  pagina.on('console', m => { if (m.text() === PRIMERO) visto(); });
  const t0 = Date.now();
  await pagina.goto(direccion);
  let limite;
  await Promise.race([primer_fotograma, new Promise((_, mal) => { limite = setTimeout(mal, 60000, new Error(`no first picture at ${direccion}`)); })]);
  clearTimeout(limite);
  const primero = await pagina.evaluate(() => window.medidas.primero);
  return { contexto, pagina, cdp, primero, t_carga: Date.now() - t0 };
}

const toca = (cdp, tipo, puntos) => cdp.send('Input.dispatchTouchEvent',
  { type: tipo, touchPoints: puntos.map(p => ({ x: p.x, y: p.y, id: p.id })) });

// Steps one display frame apart, each waiting for the page to take the
// last (the protocol answers once the event is handled).
async function a_su_ritmo(pasos, paso) {
  const t0 = performance.now();
  for (let i = 1; i <= pasos; i++) {
    await paso(i / pasos);
    const falta = t0 + i * 16.7 - performance.now();
    if (falta > 0) await espera(falta);
  }
}

const dos_dedos = (m, d) => [{ x: m.x - d / 2, y: m.y, id: 1 }, { x: m.x + d / 2, y: m.y, id: 2 }];

// Two fingers from d0 to d1 apart while their midpoint goes from m0 to m1.
async function dos_dedos_de(cdp, m0, m1, d0, d1, pasos) {
  await toca(cdp, 'touchStart', [dos_dedos(m0, d0)[0]]);
  await toca(cdp, 'touchStart', dos_dedos(m0, d0));
  await a_su_ritmo(pasos, s => toca(cdp, 'touchMove',
    dos_dedos({ x: m0.x + (m1.x - m0.x) * s, y: m0.y + (m1.y - m0.y) * s }, d0 + (d1 - d0) * s)));
  await toca(cdp, 'touchEnd', [dos_dedos(m1, d1)[0]]);
  await toca(cdp, 'touchEnd', []);
}

// The page's clock now.
const ahora = pagina => pagina.evaluate(() => performance.now());

// What happened in the page between two of its times, and a little after
// the second (the frames that show the gesture's end): the frame
// intervals and the long tasks that began in it.
async function lo_de(pagina, desde, hasta) {
  await pagina.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(r, 100)))));
  return pagina.evaluate(([a, b]) => {
    const m = window.medidas;
    // From the last frame before the gesture to the second after its end.
    const antes = m.fotogramas.filter(t => t <= a).pop() ?? a;
    const tras = m.fotogramas.filter(t => t > b).slice(0, 2).pop() ?? b;
    const f = m.fotogramas.filter(t => t >= antes && t <= tras);
    const intervalos = f.slice(1).map((t, i) => t - f[i]);
    return { intervalos, nitida: m.tras_el_gesto, largas: m.largas.filter(([t, d]) => t + d > a && t < tras).map(([, d]) => d) };
  }, [desde, hasta]);
}

async function gestos(abierta) {
  const { pagina, cdp } = abierta;
  const resultado = {};
  const r = { x: TELEFONO.width / 2, y: TELEFONO.height / 2 };
  await pagina.waitForTimeout(1500);
  // A game dealt: its picture is the board, and the dial runs.
  await pagina.keyboard.press('S');
  await pagina.waitForTimeout(1500);
  let t = await ahora(pagina);
  await dos_dedos_de(cdp, r, r, 60, 300, 40);
  resultado.pellizco = await lo_de(pagina, t, await ahora(pagina));
  await pagina.waitForTimeout(500);
  t = await ahora(pagina);
  await dos_dedos_de(cdp, { x: r.x - 100, y: r.y - 40 }, { x: r.x + 100, y: r.y + 40 }, 150, 150, 40);
  resultado.paseo = await lo_de(pagina, t, await ahora(pagina));
  for (const [nombre, tamano] of [['giro', GIRADO], ['vuelta', TELEFONO]]) {
    await pagina.waitForTimeout(500);
    t = await ahora(pagina);
    await pagina.setViewportSize(tamano);
    // The turn's own frames: half a second of them.
    await pagina.evaluate(() => new Promise(r => setTimeout(r, 500)));
    resultado[nombre] = await lo_de(pagina, t, await ahora(pagina));
  }
  return resultado;
}

// 20 taps on the bomb counter's box at uneven intervals: each arms or
// disarms bomb mode, so each draws. The bare page's lift draws as well.
async function toques(abierta, en_el_juego) {
  const { pagina, cdp } = abierta;
  let p = { x: TELEFONO.width / 2, y: TELEFONO.height / 2 };
  if (en_el_juego) {
    const r = await pagina.locator('#pantalla').boundingBox();
    p = { x: r.x + 340.5 * r.width / 640, y: r.y + 50.5 * r.height / 480 };
  }
  await pagina.evaluate(() => { window.medidas.midiendo = true; });
  for (let i = 0; i < 20; i++) {
    await pagina.waitForTimeout(250 + 37 * (i % 5));
    await toca(cdp, 'touchStart', [{ ...p, id: 1 }]);
    await pagina.waitForTimeout(30);
    await toca(cdp, 'touchEnd', []);
  }
  await pagina.waitForFunction(() => window.medidas.toques.length >= 20, null, { timeout: 10000 }).catch(() => {});
  return pagina.evaluate(() => window.medidas.toques);
}

// --- The scaler, in the page and native ------------------------------------

// The module's own scaling of the whole view at a size, through the
// module the page runs, reached from its start-up options.
const ATRAPA_EL_MODULO = () => {
  let original;
  Object.defineProperty(window, 'Colorines', {
    configurable: true,
    get: () => original && (opciones => { window.modulo_del_juego = opciones; return original(opciones); }),
    set: v => { original = v; },
  });
};

async function escalado_en_la_pagina(navegador, direccion, tamanos) {
  const contexto = await navegador.newContext({ serviceWorkers: 'block' });
  const pagina = await contexto.newPage();
  await pagina.addInitScript(ATRAPA_EL_MODULO);
  await pagina.goto(direccion);
  await pagina.waitForFunction(() => document.documentElement.dataset.programa === 'en-marcha');
  await pagina.waitForTimeout(500);
  await pagina.keyboard.press('S');
  await pagina.waitForTimeout(1000);
  const tiempos = await pagina.evaluate(tamanos => {
    const m = window.modulo_del_juego, salida = {};
    for (const [ancho, alto] of tamanos) {
      const t = [];
      for (let vez = 0; vez < 12; vez++) {
        const antes = performance.now();
        for (let fila = 0; fila < alto;) {
          const n = m._colorines_vista(ancho, alto, 0, fila, ancho, alto - fila);
          if (!n) break;
          fila += n;
        }
        t.push(performance.now() - antes);
      }
      // The first runs include the compiler's tiers.
      salida[ancho + 'x' + alto] = t.slice(2).sort((a, b) => a - b)[5];
    }
    return salida;
  }, tamanos);
  await contexto.close();
  return tiempos;
}

function escalado_nativo_de() {
  if (!existsSync(escalado_nativo)) return {};
  const salida = JSON.parse(execFileSync(escalado_nativo,
    ['--benchmark_format=json', '--benchmark_repetitions=5', '--benchmark_report_aggregates_only=true'],
    { encoding: 'utf8' }));
  const tiempos = {};
  for (const b of salida.benchmarks) {
    const m = /^escala_el_marco\/(\d+)\/(\d+)_median$/.exec(b.name);
    if (m) tiempos[m[1] + 'x' + m[2]] = b.real_time;
  }
  return tiempos;
}

// --- The run -------------------------------------------------------------------

function linea_de_gesto(nombre, nuestro, desnudo) {
  const v = nuestro.intervalos, w = desnudo.intervalos;
  const sobre25 = v.filter(x => x > 25).length, peor = Math.max(...v);
  console.log(`  ${nombre.padEnd(8)} colorines ${ms(mediana(v))} ${ms(percentil(v, 0.9))} ${ms(peor)}` +
    `   bare ${ms(mediana(w))} ${ms(percentil(w, 0.9))} ${ms(Math.max(...w))}` +
    `   (${sobre25} over 25 ms of ${v.length}; goal <= 2 over 25, none over 33.4: ${meta(sobre25 <= 2 && peor <= 33.4)})`);
}

const largas = v => v.length ? v.map(d => d.toFixed(0)).join(', ') + ' ms' : 'none';

const referencia = pagina_desnuda();
let servidor, desnuda, navegador;
try {
  servidor = await sirve(sitio);
  desnuda = await sirve(referencia);
  navegador = await chromium.launch(opciones_de_lanzamiento());
  console.log(`phone (844 x 390 at 3, touch, processor slowed ${FRENO} times; beside a bare page that uses a CSS transform):`);
  if (partes.has('gestures')) await gestos_y_toques();
  if (partes.has('load')) await cargas();
  if (partes.has('scaler')) await escalados();
} finally {
  await navegador?.close();
  await servidor?.para();
  await desnuda?.para();
  rmSync(referencia, { recursive: true, force: true });
}

async function gestos_y_toques() {
  const juego = await abre(navegador, servidor.direccion, FRENO);
  const nuestros = await gestos(juego);
  const nuestros_toques = await toques(juego, true);
  const en_la_carga = await juego.pagina.evaluate(() => window.medidas.largas.filter(([t]) => t < window.medidas.primero).map(([, d]) => d));
  await juego.contexto.close();
  const bare = await abre(navegador, desnuda.direccion, FRENO);
  const suyos = await gestos(bare);
  const suyos_toques = await toques(bare, false);
  const suyas_en_la_carga = await bare.pagina.evaluate(() => window.medidas.largas.filter(([t]) => t < window.medidas.primero).map(([, d]) => d));
  await bare.contexto.close();

  console.log('  frame interval  median     p90   worst');
  const nombres = { pellizco: 'pinch', paseo: 'pan', giro: 'turn', vuelta: 'back' };
  for (const [clave, nombre] of Object.entries(nombres)) linea_de_gesto(nombre, nuestros[clave], suyos[clave]);
  const peor_toque = Math.max(...nuestros_toques);
  console.log(`  tap      colorines median ${ms(mediana(nuestros_toques))}, worst ${ms(peor_toque)} of ${nuestros_toques.length}` +
    `   bare ${ms(mediana(suyos_toques))}, ${ms(Math.max(...suyos_toques))}` +
    `   (goal worst <= 20 ms: ${meta(nuestros_toques.length === 20 && peor_toque <= 20)})`);
  const nitidas = Object.keys(nombres).map(k => nuestros[k].nitida);
  console.log('  sharp again, frames after the end  ' + Object.entries(nombres).map(([k, n]) => `${n} ${nuestros[k].nitida ?? '-'}`).join(', ') +
    `   (the next frame: ${meta(nitidas.every(n => n === 1))})`);
  const todas = [en_la_carga, ...Object.keys(nombres).map(k => nuestros[k].largas)];
  console.log(`  long tasks  load: ${largas(en_la_carga)}; ` +
    Object.entries(nombres).map(([k, n]) => `${n}: ${largas(nuestros[k].largas)}`).join('; ') +
    `   (bare: load ${largas(suyas_en_la_carga)}; ` + Object.entries(nombres).map(([k, n]) => `${n} ${largas(suyos[k].largas)}`).join(', ') + ')' +
    `   (goal none: ${meta(todas.every(v => v.length === 0))})`);
}

async function cargas() {
  for (const freno of [FRENO, 1]) {
    const a = [], b = [];
    for (let i = 0; i < 7; i++) {
      for (const [lista, direccion] of [[a, servidor.direccion], [b, desnuda.direccion]]) {
        const p = await abre(navegador, direccion, freno);
        lista.push(p.primero);
        await p.contexto.close();
      }
    }
    const ma = mediana(a), mb = mediana(b);
    console.log(`  load x${freno}  colorines ${ms(ma)}, bare ${ms(mb)}: ${(ma / mb).toFixed(2)}x` +
      `   (runs ${a.map(v => v.toFixed(0)).join(' ')} / ${b.map(v => v.toFixed(0)).join(' ')})   (goal <= 1.2x: ${meta(ma / mb <= 1.2)})`);
  }
}

async function escalados() {
  const tamanos = [[1024, 768], [1440, 1080], [2880, 2160]];
  const en_pagina = await escalado_en_la_pagina(navegador, servidor.direccion, tamanos);
  const nativo = escalado_nativo_de();
  for (const [ancho, alto] of tamanos) {
    const k = ancho + 'x' + alto, a = en_pagina[k], b = nativo[k];
    console.log(`  whole view ${k.padEnd(9)} page ${ms(a)}, native ${ms(b)}: ` +
      (b ? `${(a / b).toFixed(2)}x   (goal <= 2x: ${meta(a / b <= 2)})` : 'no native figure (build/bench/bench_escalado)'));
  }
}
