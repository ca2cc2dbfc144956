// One way to drive the page in every engine: Chromium through playwright-core,
// Firefox through puppeteer-core over WebDriver BiDi, and WebKit (MiniBrowser)
// through plain W3C WebDriver over HTTP, which this file speaks itself. Every
// browser a test drives is launched here. Each engine gives the same few
// steps, so that a test reads as one list of steps whatever the engine under
// it:
//   const motor = await lanza_motor('webkit', { dpr: 1 });
//   try {
//     const p = await motor.abre(direccion, { ancho: 800, alto: 600 });
//     await p.tecla('S'); await p.clic(250, 270); const vista = await p.lee_lienzo();
//     await p.cierra();
//   } finally {
//     await motor.cierra();      // the browser, its driver and its display
//   }
// Positions of the mouse are picture pixels (0-639, 0-479) unless said
// otherwise; each goes to the centre of that pixel as the canvas shows it.
//
// The interface, kept stable for every suite that uses it:
//   MOTORES                       the engines' names
//   lanza_motor(nombre, { dpr })  an engine: { nombre, abre, descarga, cierra }
//   lanza_motores(nombres, { dpr }) several, side by side: all, or none left
//   motor.abre(direccion, { ancho, alto, dpr, antes, trabajador, ... })
//                                 a tab (Pestana) at that address; antes is a
//                                 script run before the page's own, trabajador
//                                 lets the service worker in
//   motor.descarga(p, clic)       the text of the file that clic() downloads
//   motor.cierra()                closes the browser and all it started
//   a tab: evalua(fn, arg), espera_a(fn, arg, { limite, que }), espera_que(f),
//     en_marcha(), terminado(), lee_lienzo(), punto(x, y), mueve(x, y),
//     clic(x, y), tecla(nombre), mueve_a, pulsa, suelta (page points),
//     pulsa_boton(id), captura() (a PNG), recarga(), ve_a(direccion),
//     oculta(), cierra();
//     errores, what the page reported as errors.
// Chromium alone gives more, for the tests only Playwright can run:
//   motor.abre(..., { tactil, reloj, huso, perfil })
//     tactil: a touch screen (a phone's hasTouch and isMobile);
//     reloj: the page's clock installed and paused at that calendar second
//       (guion.mjs's reloj_parado), for the runner's pixels at a given time;
//     huso: the page's time zone (an IANA name);
//     perfil: a folder for a persistent profile, in a browser of its own that
//       the tab's cierra() closes (what Chromium installs needs one);
//   p.pagina, the tab's Playwright page; motor.navegador, its browser.
import { spawn } from 'node:child_process';
import { mkdtempSync, openSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';

import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';
import { opciones_de_lanzamiento, puerto_libre, termina } from './navegador.mjs';
import { ANCHO, ALTO, DEL_LIENZO, lienzo_en_la_pagina, reloj_parado } from './guion.mjs';

export const MOTORES = ['chromium', 'firefox', 'webkit'];

const espera_ms = ms => new Promise(r => setTimeout(r, ms));

// --- What runs inside the page, the same in every engine ------------------

function caja_del_lienzo() {
  const r = document.getElementById('pantalla').getBoundingClientRect();
  return { x: r.x, y: r.y, ancho: r.width, alto: r.height };
}

// A function and its argument as a script's text, for the protocols that
// take only text.
const llamada = (fn, arg) => `(${fn})(${JSON.stringify(arg === undefined ? null : arg)})`;

// --- The steps every engine gives ------------------------------------------

// A tab of any engine. Each engine gives the protocol's part: evalua(fn,
// arg) (fn runs in the page with arg, as JSON, may give a promise; its JSON
// result), tecla, mueve_a (a page point in CSS pixels), pulsa, suelta,
// captura (a PNG of the viewport in device pixels), recarga, al_frente,
// nueva_pestana, cierra_pestana and cierra. The steps built on them are
// common.
class Pestana {

  // Polls fn in the page until it gives a true value, which it returns.
  async espera_a(fn, arg, { limite = 15000, cada = 30, que = String(fn) } = {}) {
    const hasta = Date.now() + limite;
    for (;;) {
      const v = await this.evalua(fn, arg);
      if (v) return v;
      if (Date.now() > hasta) throw new Error(`${this.motor}: still waiting for ${que}`);
      await espera_ms(cada);
    }
  }

  // Polls a condition of the test's own (an async function of nothing)
  // until it gives a true value, which it returns.
  async espera_que(condicion, { limite = 15000, cada = 30, que = String(condicion) } = {}) {
    const hasta = Date.now() + limite;
    for (;;) {
      const v = await condicion();
      if (v) return v;
      if (Date.now() > hasta) throw new Error(`${this.motor}: still waiting for ${que}`);
      await espera_ms(cada);
    }
  }

  async en_marcha() {
    await this.espera_a(() => document.documentElement.dataset.programa === 'en-marcha', null, { que: 'the program to run' });
  }

  async terminado() {
    await this.espera_a(() => document.documentElement.dataset.programa === 'terminado', null, { que: 'the end' });
    return this.evalua(() => ({
      estado: Number(document.documentElement.dataset.estado),
      texto: document.getElementById('fin-texto').textContent,
      visible: !document.getElementById('fin').hidden && document.getElementById('fin').getBoundingClientRect().height > 0,
    }));
  }

  lee_lienzo() { return this.evalua(lienzo_en_la_pagina, DEL_LIENZO); }

  // The page point (CSS pixels) at the centre of a picture pixel.
  async punto(x, y) {
    const r = await this.evalua(caja_del_lienzo);
    return { x: r.x + (x + 0.5) * r.ancho / ANCHO, y: r.y + (y + 0.5) * r.alto / ALTO };
  }

  async mueve(x, y) {
    const p = await this.punto(x, y);
    await this.mueve_a(p.x, p.y);
  }

  async clic(x, y) {
    await this.mueve(x, y);
    await this.pulsa();
    await this.suelta();
  }

  // The page hidden as a player hides it, by a second tab brought to the
  // front; gives the way back.
  async oculta() {
    const otra = await this.nueva_pestana();
    await otra.al_frente();
    return async () => {
      await this.al_frente();
      await otra.cierra_pestana();
      await this.al_frente();
    };
  }

  // An element's button of the page, clicked where a player would, once it
  // is laid out: the corner's buttons show a frame after the first picture.
  async pulsa_boton(id) {
    const c = await this.espera_a(i => {
      const r = document.getElementById(i).getBoundingClientRect();
      return r.width > 0 && r.height > 0 && { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    }, id, { limite: 5000, que: `the button ${id}` });
    await this.mueve_a(c.x, c.y);
    await this.pulsa();
    await this.suelta();
  }
}

// A key by its KeyboardEvent.key name ('S', 's', 'Escape', 'F12'); an upper
// case letter is typed with Shift held, as a player types it.
function es_mayuscula(tecla) { return tecla.length === 1 && tecla !== tecla.toLowerCase(); }

// --- Chromium: playwright-core ---------------------------------------------

class PestanaPlaywright extends Pestana {
  constructor(motor, pagina) { super(); this.motor = motor; this.pagina = pagina; }
  evalua(fn, arg) { return this.pagina.evaluate(fn, arg === undefined ? null : arg); }
  async tecla(t) {
    if (es_mayuscula(t)) await this.pagina.keyboard.press(`Shift+${t}`);
    else await this.pagina.keyboard.press(t);
  }
  mueve_a(x, y) { return this.pagina.mouse.move(x, y); }
  pulsa() { return this.pagina.mouse.down(); }
  suelta() { return this.pagina.mouse.up(); }
  captura() { return this.pagina.screenshot({ scale: 'device' }); }
  async recarga() { await this.pagina.reload(); }
  // Another address in the same tab, and so in the same storage.
  async ve_a(direccion) { await this.pagina.goto(direccion); }
  al_frente() { return this.pagina.bringToFront(); }
  async nueva_pestana() { return new PestanaPlaywright(this.motor, await this.pagina.context().newPage()); }
  cierra_pestana() { return this.pagina.close(); }
  cierra() { return this.pagina.context().close(); }
}

async function lanza_chromium({ dpr }) {
  const navegador = await chromium.launch(opciones_de_lanzamiento());
  return {
    nombre: 'chromium',
    navegador,
    // The service worker is kept out unless asked for, so that a page loads
    // the site as it is on disk.
    // A touch screen (tactil) is a phone's: touch events, a coarse pointer.
    async abre(direccion, { ancho = 800, alto = 600, dpr: d = dpr, antes = null, trabajador = false,
      tactil = false, reloj = null, huso = undefined, perfil = null } = {}) {
      const opciones = { viewport: { width: ancho, height: alto }, deviceScaleFactor: d,
        hasTouch: tactil, isMobile: tactil, timezoneId: huso,
        serviceWorkers: trabajador ? 'allow' : 'block', acceptDownloads: true };
      const contexto = perfil
        ? await chromium.launchPersistentContext(perfil, { ...opciones_de_lanzamiento(), ...opciones })
        : await navegador.newContext(opciones);
      try {
        if (reloj !== null) await reloj_parado(contexto, reloj);
        const pagina = contexto.pages()[0] || await contexto.newPage();
        const p = new PestanaPlaywright('chromium', pagina);
        vigila_errores(p, pagina);
        if (antes) await pagina.addInitScript(antes);
        await pagina.goto(direccion);
        return p;
      } catch (e) {
        // A profile's browser is the tab's to close: with no tab, here.
        await contexto.close();
        throw e;
      }
    },
    async descarga(p, clic) {
      const [fichero] = await Promise.all([p.pagina.waitForEvent('download'), clic()]);
      return readFileSync(await fichero.path(), 'utf8');
    },
    cierra: () => navegador.close(),
  };
}

function vigila_errores(p, pagina) {
  p.errores = [];
  pagina.on('pageerror', e => p.errores.push(e.message));
  pagina.on('console', m => {
    const tipo = typeof m.type === 'function' ? m.type() : m.type;
    if (tipo === 'error') p.errores.push(m.text());
  });
}

// --- Firefox: puppeteer-core over WebDriver BiDi ---------------------------

class PestanaPuppeteer extends PestanaPlaywright {
  // puppeteer takes chords as their keys one by one.
  async tecla(t) {
    const k = this.pagina.keyboard;
    const partes = t === '+' ? [t] : t.split('+');
    const tecla = partes.pop();
    if (es_mayuscula(tecla)) partes.push('Shift');
    for (const m of partes) await k.down(m);
    await k.press(tecla);
    for (const m of partes.reverse()) await k.up(m);
  }
  captura() { return this.pagina.screenshot(); }
  async recarga() { await this.pagina.reload(); }
  async nueva_pestana() { return new PestanaPuppeteer(this.motor, await this.pagina.browser().newPage()); }
  cierra() { return this.pagina.close(); }
}

// A file that a click makes appear in a folder, once it is whole: its text.
async function bajada_en(carpeta, clic) {
  const antes = new Set(readdirSync(carpeta, { recursive: true }));
  await clic();
  for (let i = 0; i < 200; i++) {
    const nuevos = readdirSync(carpeta, { recursive: true })
      .filter(f => !antes.has(f) && !/\.(part|download)$/.test(f) && statSync(join(carpeta, f)).isFile());
    if (nuevos.length) {
      await espera_ms(100);
      return readFileSync(join(carpeta, nuevos[0]), 'utf8');
    }
    await espera_ms(50);
  }
  throw new Error(`no download in ${carpeta}`);
}

// What only Playwright's Chromium gives; the other engines refuse it rather
// than run a test that would mean something else there.
function solo_en_chromium(nombre, opciones) {
  for (const o of ['tactil', 'reloj', 'huso', 'perfil'])
    if (opciones[o] !== undefined && opciones[o] !== null && opciones[o] !== false)
      throw new Error(`${nombre}: ${o} is for Chromium only`);
}

async function lanza_firefox({ dpr }) {
  const perfil = mkdtempSync(join(tmpdir(), 'colorines-firefox-'));
  const bajadas = mkdtempSync(join(tmpdir(), 'colorines-firefox-bajadas-'));
  const borra = () => {
    rmSync(perfil, { recursive: true, force: true });
    rmSync(bajadas, { recursive: true, force: true });
  };
  const navegador = await puppeteer.launch({
    browser: 'firefox', executablePath: process.env.COLORINES_FIREFOX || '/usr/bin/firefox-esr',
    headless: true, userDataDir: perfil,
    // Downloads go to a folder of the test's, unasked.
    extraPrefsFirefox: {
      'browser.download.dir': bajadas, 'browser.download.folderList': 2,
      'browser.download.useDownloadDir': true, 'browser.download.always_ask_before_handling_new_types': false,
      'browser.download.start_downloads_in_tmp_dir': false,
      // and no downloads panel that takes the keys from the page.
      'browser.download.alwaysOpenPanel': false,
    },
  }).catch(e => { borra(); throw e; });
  return {
    nombre: 'firefox',
    navegador,
    async abre(direccion, { ancho = 800, alto = 600, dpr: d = dpr, antes = null, ...resto } = {}) {
      solo_en_chromium('firefox', resto);
      const pagina = await navegador.newPage();
      await pagina.setViewport({ width: ancho, height: alto, deviceScaleFactor: d });
      const p = new PestanaPuppeteer('firefox', pagina);
      vigila_errores(p, pagina);
      if (antes) await pagina.evaluateOnNewDocument(antes);
      await pagina.goto(direccion);
      return p;
    },
    descarga: (p, clic) => bajada_en(bajadas, clic),
    async cierra() {
      try {
        await navegador.close();
      } finally {
        borra();
      }
    },
  };
}

// --- WebKit: W3C WebDriver over HTTP, MiniBrowser inside Xvfb --------------

// MiniBrowser's toolbar sits above the page, inside the window.
const BARRA_DE_MINIBROWSER = 38;
const TECLAS_W3C = { Shift: '\ue008', Escape: '\ue00c', Enter: '\ue007', Backspace: '\ue003', Tab: '\ue004',
  ArrowLeft: '\ue012', ArrowUp: '\ue013', ArrowRight: '\ue014', ArrowDown: '\ue015', PageDown: '\ue00f',
  Control: '\ue009', Alt: '\ue00a', Meta: '\ue03d', ' ': ' ',
  F1: '\ue031', F2: '\ue032', F3: '\ue033', F4: '\ue034', F5: '\ue035', F11: '\ue03b', F12: '\ue03c' };

// A display of its own for MiniBrowser; given by its number once it is up.
async function xvfb() {
  const listo = join(mkdtempSync(join(tmpdir(), 'colorines-xvfb-')), 'listo');
  writeFileSync(listo, '');
  const fd = openSync(listo, 'w');
  const proceso = spawn('Xvfb', ['-screen', '0', '3000x2000x24', '-nolisten', 'tcp', '-noreset', '-displayfd', '3'],
    { stdio: ['ignore', 'ignore', 'ignore', fd] });
  try {
    for (let i = 0; i < 100 && proceso.exitCode === null; i++) {
      const n = readFileSync(listo, 'utf8').trim();
      if (n) return { pantalla: `:${n}`, proceso };
      await espera_ms(50);
    }
  } finally {
    rmSync(dirname(listo), { recursive: true, force: true });
  }
  await termina(proceso);
  throw new Error('Xvfb did not start');
}

class SesionWebDriver {
  constructor(base) { this.base = base; }
  async pide(metodo, ruta, cuerpo) {
    const r = await fetch(this.base + ruta, {
      method: metodo, headers: { 'content-type': 'application/json' }, signal: AbortSignal.timeout(60000),
      body: cuerpo === undefined ? undefined : JSON.stringify(cuerpo),
    });
    const j = await r.json();
    if (!r.ok) throw new Error(`webkit ${metodo} ${ruta}: ${j.value && (j.value.error + ' ' + j.value.message)}`);
    return j.value;
  }
}

class PestanaWebDriver extends Pestana {
  constructor(motor, sesion, ventana) { super(); this.motor = motor; this.s = sesion; this.ventana = ventana; this.errores = []; }
  // WebDriver's commands go to the session's current window: each tab makes
  // itself the current one first.
  async propia() {
    if (this.s.actual === this.ventana) return;
    await this.s.pide('POST', '/window', { handle: this.ventana });
    this.s.actual = this.ventana;
  }
  // Through the asynchronous endpoint, so that fn may give a promise.
  async evalua(fn, arg) {
    await this.propia();
    const script = `const hecho = arguments[arguments.length - 1];
      Promise.resolve().then(() => ${llamada(fn, arg)}).then(v => hecho({ v }), e => hecho({ e: String(e) }));`;
    const r = await this.s.pide('POST', '/execute/async', { script, args: [] });
    if (r && 'e' in r) throw new Error(`webkit: ${r.e}`);
    return r ? r.v : r;
  }
  async acciones(acciones) {
    await this.propia();
    return this.s.pide('POST', '/actions', { actions: acciones });
  }
  async tecla(t) {
    const partes = t.split('+');
    const valores = partes.map(p => TECLAS_W3C[p] || (p.length === 1 ? p : null));
    if (valores.includes(null)) throw new Error(`webkit: no WebDriver key for ${t}`);
    if (es_mayuscula(t)) valores.unshift(TECLAS_W3C.Shift);
    const abajo = valores.map(value => ({ type: 'keyDown', value }));
    const arriba = valores.slice().reverse().map(value => ({ type: 'keyUp', value }));
    await this.acciones([{ type: 'key', id: 'teclado', actions: [...abajo, ...arriba] }]);
  }
  // WebKit's driver takes whole CSS pixels.
  mueve_a(x, y) {
    return this.acciones([{ type: 'pointer', id: 'raton', parameters: { pointerType: 'mouse' },
      actions: [{ type: 'pointerMove', origin: 'viewport', x: Math.floor(x), y: Math.floor(y), duration: 0 }] }]);
  }
  pulsa() {
    return this.acciones([{ type: 'pointer', id: 'raton', parameters: { pointerType: 'mouse' },
      actions: [{ type: 'pointerDown', button: 0 }] }]);
  }
  suelta() {
    return this.acciones([{ type: 'pointer', id: 'raton', parameters: { pointerType: 'mouse' },
      actions: [{ type: 'pointerUp', button: 0 }] }]);
  }
  async captura() {
    await this.propia();
    return Buffer.from(await this.s.pide('GET', '/screenshot'), 'base64');
  }
  async recarga() {
    await this.propia();
    await this.s.pide('POST', '/refresh', {});
  }
  async ve_a(direccion) {
    await this.propia();
    await this.s.pide('POST', '/url', { url: direccion });
  }
  al_frente() { return this.propia(); }
  // MiniBrowser keeps every tab visible whichever one WebDriver makes
  // current; its window minimised hides the page, as a player's would.
  async oculta() {
    await this.propia();
    const rect = await this.s.pide('GET', '/window/rect');
    await this.s.pide('POST', '/window/minimize', {});
    return () => this.s.pide('POST', '/window/rect', { width: rect.width, height: rect.height });
  }
  async cierra() {
    await this.propia();
    await this.s.pide('POST', '/url', { url: 'about:blank' });
  }
}

async function lanza_webkit({ dpr }) {
  if (dpr !== Math.round(dpr)) throw new Error('webkit: GDK_SCALE takes whole device pixel ratios only');
  const puerto = await puerto_libre();
  const x = await xvfb();
  const casa = mkdtempSync(join(tmpdir(), 'colorines-webkit-'));
  const driver = spawn(process.env.COLORINES_WEBKITWEBDRIVER || 'WebKitWebDriver', [`--port=${puerto}`], {
    stdio: 'ignore',
    env: { ...process.env, DISPLAY: x.pantalla, GDK_SCALE: String(dpr), HOME: casa,
      XDG_RUNTIME_DIR: casa, GDK_BACKEND: 'x11', NO_AT_BRIDGE: '1' },
  });
  // A run cut short leaves neither behind.
  const deja = () => { driver.kill(); x.proceso.kill(); };
  process.once('exit', deja);
  const para = async () => {
    process.removeListener('exit', deja);
    await termina(driver);
    await termina(x.proceso);
    rmSync(casa, { recursive: true, force: true });
  };
  const raiz = `http://127.0.0.1:${puerto}`;
  let sesion = null, primera;
  try {
    for (let i = 0; i < 100 && !sesion; i++) {
      try {
        const r = await fetch(raiz + '/session', {
          method: 'POST', headers: { 'content-type': 'application/json' }, signal: AbortSignal.timeout(60000),
          body: JSON.stringify({ capabilities: { alwaysMatch: { browserName: 'MiniBrowser',
            'webkitgtk:browserOptions': { binary: process.env.COLORINES_MINIBROWSER ||
              '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', args: ['--automation'] } } } }),
        });
        const j = await r.json();
        if (!r.ok) throw new Error(`webkit: no session: ${JSON.stringify(j.value)}`);
        sesion = new SesionWebDriver(`${raiz}/session/${j.value.sessionId}`);
      } catch (e) {
        if (e.message.startsWith('webkit:') || e.name === 'TimeoutError') throw e;
        await espera_ms(50);
      }
    }
    if (!sesion) throw new Error('webkit: WebKitWebDriver did not answer');
    primera = await sesion.pide('GET', '/window');
  } catch (e) {
    // The driver and the display are the caller's only once the engine is.
    await para();
    throw e;
  }
  return {
    nombre: 'webkit',
    casa,
    // One window, the tab the session started with; each page is a new
    // navigation in it. The driver cannot run a script before the page's
    // own (no init script): a test that needs one serves a copy of the
    // site that loads it first (antes is then refused here).
    async abre(direccion, { ancho = 800, alto = 600, dpr: d = dpr, antes = null, ...resto } = {}) {
      solo_en_chromium('webkit', resto);
      if (d !== dpr) throw new Error(`webkit: this browser runs at ${dpr}, its GDK_SCALE`);
      if (antes) throw new Error('webkit: WebDriver has no script before the page\'s own; serve a copy that loads it');
      await sesion.pide('POST', '/window', { handle: primera });
      sesion.actual = primera;
      await sesion.pide('POST', '/window/rect', { width: ancho, height: alto + BARRA_DE_MINIBROWSER });
      await sesion.pide('POST', '/url', { url: direccion });
      const p = new PestanaWebDriver('webkit', sesion, primera);
      // The window takes its size a moment later; and once a download has
      // been made, MiniBrowser shows a bar of them under its toolbar, which
      // takes more of the window: it is made taller by what is missing.
      for (let i = 0; ; i++) {
        const [w, h] = await p.evalua(() => [innerWidth, innerHeight]);
        if (w === ancho && h === alto) break;
        if (i === 50) throw new Error(`webkit: the page is ${w}x${h}, not ${ancho}x${alto}`);
        if (i % 5 === 4) {
          const r = await sesion.pide('GET', '/window/rect');
          await sesion.pide('POST', '/window/rect', { width: r.width + ancho - w, height: r.height + alto - h });
        }
        await espera_ms(50);
      }
      return p;
    },
    // MiniBrowser saves a download, unasked, under the driver's $HOME.
    descarga: (p, clic) => bajada_en(casa, clic),
    async cierra() {
      await sesion.pide('DELETE', '').catch(() => {});
      await para();
    },
  };
}

// Several engines side by side: all of them, or none left running (those
// that started are closed when another fails to).
export async function lanza_motores(nombres, opciones = {}) {
  const lanzados = await Promise.allSettled(nombres.map(n => lanza_motor(n, opciones)));
  const fallo = lanzados.find(r => r.status === 'rejected');
  if (!fallo) return lanzados.map(r => r.value);
  await Promise.all(lanzados.filter(r => r.status === 'fulfilled').map(r => r.value.cierra().catch(() => {})));
  throw fallo.reason;
}

export function lanza_motor(nombre, { dpr = 1 } = {}) {
  switch (nombre) {
  case 'chromium': return lanza_chromium({ dpr });
  case 'firefox': return lanza_firefox({ dpr });
  case 'webkit': return lanza_webkit({ dpr });
  default: throw new Error(`no engine ${nombre}`);
  }
}
