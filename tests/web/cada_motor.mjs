// The page in Firefox and WebKit as well as Chromium, each driven through
// motores.mjs. Firefox and WebKit have no paused clock: there the game runs
// on the real clock, as for a player, and each test is judged by what the
// page shows (its canvas read back, its end panel, its screenshots), never by
// a time. The proof that every engine plays the very game the runner plays is
// a session's recording: played on the page, replayed by colorines-guion, to
// the same pictures (Chromium takes part in that one too; its other tests,
// on a paused clock, are in pruebas.mjs).
//
// What stays in Chromium, and why:
// - touch: Firefox emulates no touch screen, and WebKit's driver turns touch
//   actions into mouse events;
// - what needs a given deal or a given second (the countdown to a loss, the
//   runner's pixels at a fixed time): only Playwright pauses the clock.
// What WebKit's driver cannot do, and what is done instead (see motores.mjs):
// no script before the page's own, so the test without IndexedDB serves a
// copy of the site that loads one of its own first, in every engine alike;
// switching tabs leaves every tab visible, so its window is minimised to
// hide the page; its device pixel ratio comes from GDK_SCALE, whole numbers
// only, for a whole browser.
//   node tests/web/cada_motor.mjs SITIO COLORINES_GUION
// COLORINES_MOTORES=firefox,webkit runs only those.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';

import { lanza_motor, MOTORES } from './motores.mjs';
import { sirve } from './navegador.mjs';
import { ANCHO, ALTO, PALETA, ejecuta, guarda_para_ver, indices_de_png } from './guion.mjs';
import { lee_png } from './png.mjs';
import { en_dispositivo, mira_captura, mira_escalado } from './imagen.mjs';
import { tamano_en_la_pagina } from './tabla.mjs';
import { AJUSTES, abridor } from './ajustes.mjs';
import { COLUMNAS, FILAS, centro, dos_fotogramas, en_la_pregunta, grabacion, grupo, leidas, reparte, tablero } from './tablero.mjs';

const [sitio, guion_bin] = process.argv.slice(2).map(a => resolve(a));
if (!sitio || !guion_bin) {
  console.error('uso: cada_motor.mjs SITIO COLORINES_GUION');
  process.exit(2);
}
const elegidos = process.env.COLORINES_MOTORES ? process.env.COLORINES_MOTORES.split(',') : MOTORES;
const espera_ms = ms => new Promise(r => setTimeout(r, ms));

let servidor;
before(async () => { servidor = await sirve(sitio); });
after(async () => { await servidor?.para(); });

// --- The runner ------------------------------------------------------------

// A script replayed by the runner with its trace on (guion.mjs's ejecuta):
// its status, the checksums of the pictures it presented, its final.png if
// it wrote one; given a name, the recording is kept too, beside the site,
// for a failure to name (guardada).
const GUARDADAS = join(dirname(sitio), 'grabaciones-de-prueba');
const repite = (texto, nombre = null) =>
  ({ ...ejecuta(guion_bin, texto), guardada: nombre && guarda_para_ver(GUARDADAS, nombre, texto) });

// The prompt's picture does not depend on the clock: its checksum, as the
// runner presents it first.
const SUMA_DE_LA_PREGUNTA = (() => {
  let suma = null;
  return () => suma = suma || repite('espera 0.5\n').sumas[0];
})();

// --- The board, read from the canvas ---------------------------------------

// A region of the canvas, its rows in one string, to tell whether it changed.
async function region(p, [x0, y0, x1, y1]) {
  const lienzo = await p.lee_lienzo();
  let s = '';
  for (let y = y0; y <= y1; y++) s += lienzo.slice(y * ANCHO + x0, y * ANCHO + x1 + 1);
  return s;
}
const CONTADOR = [280, 30, 400, 70];
const LINEA_DE_LA_PAUSA = [0, 440, 639, 460];

// Where the board comes to rest: every column packed to the bottom in its
// order, the empty columns closed up towards column 0.
function asentado(t) {
  const columnas = [];
  for (let i = 0; i < COLUMNAS; i++) {
    const llenas = t.slice(i * FILAS, (i + 1) * FILAS).filter(c => c !== 0);
    if (llenas.length) columnas.push([...Array(FILAS - llenas.length).fill(0), ...llenas]);
  }
  while (columnas.length < COLUMNAS) columnas.push(Array(FILAS).fill(0));
  return columnas.flat();
}

function sin(t, celdas) {
  const u = t.slice();
  for (const k of celdas) u[k] = 0;
  return u;
}

// A cell of a group of at least two; the first such from the bottom-right,
// so that columns fall and, sooner or later, close up.
function un_grupo(t) {
  for (let i = COLUMNAS - 1; i >= 0; i--) {
    for (let j = FILAS - 1; j >= 0; j--) {
      if (t[i * FILAS + j] !== 0 && grupo(t, i, j).size >= 2) return [i, j];
    }
  }
  throw new Error('no group on the board');
}

// The board as the page shows it, once it equals what is awaited.
async function espera_tablero(p, esperado, que) {
  const hasta = Date.now() + 10000;
  let visto;
  while (Date.now() < hasta) {
    visto = await tablero(p);
    if (visto.every((c, k) => c === esperado[k])) return visto;
    await espera_ms(50);
  }
  assert.deepEqual(visto, esperado, `${p.motor}: ${que}`);
}

// A click on a group, and the board settled as the rules have it.
async function quita_un_grupo(p) {
  const t = await tablero(p);
  const [i, j] = un_grupo(t);
  await p.clic(...centro(i, j));
  return espera_tablero(p, asentado(sin(t, grupo(t, i, j))), `the group at [${i}][${j}] removed and settled`);
}

async function espera_cambio(p, r, antes, que) {
  const hasta = Date.now() + 5000;
  while (Date.now() < hasta) {
    if (await region(p, r) !== antes) return;
    await espera_ms(30);
  }
  assert.fail(`${p.motor}: ${que}`);
}

// --- The page --------------------------------------------------------------

const pagina_de = (motor, opciones = {}) =>
  motor.abre(servidor.direccion + '?prueba', opciones).then(async p => { await p.en_marcha(); return p; });

// A game dealt: every cell of the board has a colour.
async function una_partida(motor, opciones) {
  const p = await pagina_de(motor, opciones);
  await reparte(p);
  return p;
}

// --- The tests of each engine ----------------------------------------------

// On the real clock, what the page shows. Each takes the engine and gives
// nothing; a failure names the engine.
const EN_TIEMPO_REAL = {
  'the prompt is the runner\'s; S deals a game and s does not': async motor => {
    const p = await pagina_de(motor);
    await en_la_pregunta(p);
    assert.equal((await p.evalua(() => window.colorines_prueba.sumas()))[0], SUMA_DE_LA_PREGUNTA());
    const pregunta = await p.lee_lienzo();
    const n = (await p.evalua(() => window.colorines_prueba.sumas())).length;
    const marca = await grabacion(p);
    await p.tecla('s');
    // Read at a poll, s is in the recording, and the prompt presented again.
    await leidas(p, marca, '^tecla s$');
    await p.espera_a(m => window.colorines_prueba.sumas().length > m, n, { que: 'the prompt again after s' });
    assert.equal(await p.lee_lienzo(), pregunta, 's left the prompt');
    // The game presents its prompt again, unchanged, after a key it does not take.
    assert.deepEqual([...new Set(await p.evalua(() => window.colorines_prueba.sumas()))], [SUMA_DE_LA_PREGUNTA()],
      's changed the picture');
    await p.tecla('S');
    await p.espera_a(() => window.colorines_prueba.sumas().length > 1, null, { que: 'the game after S' });
    await p.cierra();
  },

  'clicks remove groups and the board settles; the counter arms a bomb, which empties its one cell': async motor => {
    const p = await una_partida(motor);
    await quita_un_grupo(p);
    await quita_un_grupo(p);
    const contador = await region(p, CONTADOR);
    await p.clic(340, 50);
    await espera_cambio(p, CONTADOR, contador, 'the counter did not show bomb mode');
    const t = await tablero(p);
    const k = t.findIndex(c => c !== 0);
    await p.clic(...centro(Math.floor(k / FILAS), k % FILAS));
    await espera_tablero(p, asentado(sin(t, [k])), 'the bomb\'s cell emptied, alone');
    assert.notEqual(await region(p, CONTADOR), contador, 'one bomb fewer on the counter');
    assert.deepEqual(p.errores, []);
    await p.cierra();
  },

  'P pauses the game until a key': async motor => {
    const p = await una_partida(motor);
    const linea = await region(p, LINEA_DE_LA_PAUSA);
    await p.tecla('P');
    await espera_cambio(p, LINEA_DE_LA_PAUSA, linea, 'no pause message');
    // Paused, the game reads no input but a key: a click on a group stays
    // where it is until then, read at its polls but not acted on.
    const pausada = await p.evalua(() => window.colorines_prueba.sumas().length);
    const t = await tablero(p);
    const [i, j] = un_grupo(t);
    const marca = await grabacion(p);
    await p.clic(...centro(i, j));
    await leidas(p, marca);
    assert.equal(await p.evalua(() => window.colorines_prueba.sumas().length), pausada, 'the game went on in its pause');
    assert.deepEqual(await tablero(p), t, `${motor.nombre}: the click in the pause removed a group`);
    await p.tecla('a');
    await p.espera_a(r => window.colorines_prueba.sumas().length > r, pausada, { que: 'the game to go on' });
    await espera_tablero(p, asentado(sin(t, grupo(t, i, j))), `the click in the pause acted on once it ended`);
    await quita_un_grupo(p);
    await p.cierra();
  },

  'Esc and N end the program with their statuses on the end panel; «Volver a empezar» starts afresh': async motor => {
    const casos = [
      { como: 'Esc at the prompt', partida: false, tecla: 'Escape', estado: 0, texto: 'Fin del juego' },
      { como: 'N at the prompt', partida: false, tecla: 'N', estado: 1, texto: 'Fin del juego' },
      { como: 'Esc in a game', partida: true, tecla: 'Escape', estado: 0, texto: 'Dejó la partida' },
      { como: 'N in a game', partida: true, tecla: 'N', estado: 0, texto: 'Dejó la partida' },
    ];
    for (const caso of casos) {
      const p = caso.partida ? await una_partida(motor) : await pagina_de(motor);
      if (!caso.partida) await en_la_pregunta(p);
      await p.tecla(caso.tecla);
      const fin = await p.terminado();
      assert.deepEqual(fin, { estado: caso.estado, texto: caso.texto, visible: true },
        `${motor.nombre}: ${caso.como}`);
      if (caso.como === 'N in a game') {
        const ultima = await p.lee_lienzo();
        assert.equal(await p.lee_lienzo(), ultima, 'the last picture stays');
        await p.pulsa_boton('otra-vez');
        await p.en_marcha();
        assert.ok(await p.evalua(() => document.getElementById('fin').hidden), 'the end panel stays');
        await en_la_pregunta(p);
        assert.equal((await p.evalua(() => window.colorines_prueba.sumas()))[0], SUMA_DE_LA_PREGUNTA(), 'not a fresh prompt');
        await p.tecla('S');
        await p.espera_a(() => window.colorines_prueba.sumas().length > 1, null, { que: 'a game after starting again' });
      }
      await p.cierra();
    }
  },

  // F1 to F4 are the page's settings (F1 opens them, Esc closes them), with
  // Alt the desktop's; then S and Esc reach the game and end it.
  'the browser keeps its own keys; every other key is the game\'s or the page\'s': async motor => {
    const p = await pagina_de(motor);
    await p.evalua(() => {
      window.vistas = [];
      window.addEventListener('keydown', e => window.vistas.push([e.key, e.defaultPrevented]));
    });
    const casos = [
      ['F12', false], ['Control+f', false], ['Meta+ArrowLeft', false],
      ['ArrowDown', true], ['PageDown', true], [' ', true], ['Tab', true], ['Backspace', true],
      ['Alt+ArrowLeft', true], ['/', true], ['F1', true], ['Escape', true], ['F2', true], ['Shift+F2', true],
      ['Alt+F2', false], ['S', true], ['Escape', true],
    ];
    for (const [tecla, prevenida] of casos) {
      await p.evalua(() => { window.vistas = []; });
      await p.tecla(tecla);
      const vistas = await p.evalua(() => window.vistas);
      const ultima = vistas[vistas.length - 1];
      assert.ok(ultima, `${motor.nombre}: ${tecla} never reached the page`);
      assert.equal(ultima[1], prevenida, `${motor.nombre}: ${tecla}: default ${prevenida ? 'kept' : 'prevented'}`);
    }
    assert.equal((await p.terminado()).estado, 0);
    await p.cierra();
  },

  'a press released outside the canvas is released: the next click is a click': async motor => {
    const p = await una_partida(motor);
    await p.mueve(50, 50);
    await p.pulsa();
    await p.mueve_a(5, 5);
    await espera_ms(100);
    await p.suelta();
    await quita_un_grupo(p);
    await p.cierra();
  },

  'a tab hidden under a held press releases it, and shows the picture when it comes back': async motor => {
    const p = await una_partida(motor);
    await p.evalua(() => {
      window.visibilidad = [];
      document.addEventListener('visibilitychange', () => window.visibilidad.push(document.visibilityState));
    });
    await p.mueve(50, 50);
    await p.pulsa();
    const vuelve = await p.oculta();
    await espera_ms(200);
    await vuelve();
    await p.espera_a(() => document.visibilityState === 'visible' && window.visibilidad.includes('hidden'), null,
      { que: 'the page hidden and shown again' });
    await p.suelta();
    await quita_un_grupo(p);
    await p.cierra();
  },
};

// Sizes, at a device pixel ratio: the picture's place and size by the rule,
// sharp in a screenshot (at a whole scale, every device pixel its picture
// pixel's colour; otherwise as ImageMagick's -scale makes it, within 1 a
// channel), the corner controls off it, and clicks that land on their
// pixel. At 800 x 600 (4:3) the picture would fill the page, and at 1300 x
// 1000 its bars are too narrow for them, and at 1440 x 900 at 2 narrower
// than their words on one line: the corner controls take a strip of 32 CSS
// pixels first.
const TAMANOS = { 1: [[800, 600, 32], [1366, 768], [1300, 1000, 32]], 2: [[800, 600, 32], [1440, 900, 32]] };

// A click on a picture pixel at a whole CSS pixel inside it, the first one:
// WebKit's driver takes whole CSS pixels only, and where a picture pixel is
// not a whole number of them, the one nearest its centre may lie in its
// neighbour.
async function clic_en_entero(p, x, y) {
  const r = await p.evalua(() => {
    const c = document.getElementById('pantalla').getBoundingClientRect();
    return { x: c.x, y: c.y, ancho: c.width, alto: c.height };
  });
  const entero = (desde, lado, i, n) => Math.ceil(desde + i * lado / n + 1e-6);
  await p.mueve_a(entero(r.x, r.ancho, x, ANCHO), entero(r.y, r.alto, y, ALTO));
  await p.pulsa();
  await p.suelta();
}

async function prueba_tamanos(motor, dpr) {
  for (const [ancho, alto, franja] of TAMANOS[dpr]) {
    const como = `${motor.nombre}: ${ancho}x${alto} at ${dpr}`;
    const p = await una_partida(motor, { ancho, alto, dpr });
    const antes = await region(p, CONTADOR);
    // Just outside the counter's box, then just inside its corner.
    const fuera = [[279, 50], [280, 29], [401, 70], [400, 71]];
    const marca = await grabacion(p);
    for (const [x, y] of fuera) await clic_en_entero(p, x, y);
    await leidas(p, marca, '^suelta$', fuera.length);
    assert.equal(await region(p, CONTADOR), antes, `${como}: a click outside the counter armed it`);
    await clic_en_entero(p, 280, 30);
    await espera_cambio(p, CONTADOR, antes, `${como}: a click inside the counter did not arm it`);

    const r = await p.evalua(() => {
      const c = document.getElementById('pantalla').getBoundingClientRect();
      const esquina = [...document.querySelectorAll('#esquina > :not([hidden])')].map(e => e.getBoundingClientRect())
        .map(e => ({ x: e.x, y: e.y, ancho: e.width, alto: e.height }));
      return { x: c.x, y: c.y, ancho: c.width, alto: c.height, dpr: devicePixelRatio, esquina };
    });
    assert.equal(r.dpr, dpr, `${como}: the page's device pixel ratio`);
    const { ancho: dispositivo, x, y, k } = tamano_en_la_pagina(ancho, alto, dpr, franja);
    const CASI = 3 / 64;
    assert.ok(Math.abs(r.ancho * dpr - dispositivo) < CASI, `${como}: ${r.ancho * dpr} device pixels wide, not ${dispositivo}`);
    assert.ok(Math.abs(r.alto * 4 - r.ancho * 3) < 4 * CASI, `${como}: not 4:3`);
    assert.deepEqual([Math.round(r.x * dpr), Math.round(r.y * dpr)], [x, y], `${como}: not in its place`);
    for (const e of r.esquina) {
      const solapan = e.x < r.x + r.ancho && r.x < e.x + e.ancho && e.y < r.y + r.alto && r.y < e.y + e.alto;
      assert.ok(!solapan, `${como}: a corner control covers the picture`);
    }
    // The dial moves on the real clock, and armed bomb mode shows on the
    // counter: paused, the game holds its picture, whatever the time a
    // screenshot takes on a loaded machine. The canvas is still read the same
    // before and after the screenshot. The sharp view follows a present by a
    // frame, so two frames pass between the first reading and the screenshot.
    const linea = await region(p, LINEA_DE_LA_PAUSA);
    await p.tecla('P');
    await espera_cambio(p, LINEA_DE_LA_PAUSA, linea, `${como}: no pause message`);
    const del_lienzo = () => p.evalua(() => document.getElementById('pantalla').toDataURL('image/png'));
    let png = null, datos = null;
    for (let i = 0; i < 5 && !png; i++) {
      const antes = await del_lienzo();
      await dos_fotogramas(p);
      const captura = lee_png(await p.captura());
      if (antes === await del_lienzo()) [png, datos] = [captura, Buffer.from(antes.split(',')[1], 'base64')];
    }
    assert.ok(png, `${como}: the picture never held still for a screenshot`);
    assert.equal(png.ancho, ancho * dpr, `${como}: a screenshot of ${png.ancho} pixels`);
    const zona = en_dispositivo(r, dpr);
    if (k) {
      const m = mira_captura(png, indices_de_png(datos), zona, k);
      assert.equal(m.fuera, 0, `${como}: ${m.fuera} smoothed pixels`);
      assert.equal(m.mal, 0, `${como}: ${m.mal} pixels not where the picture has them`);
    } else {
      const d = mira_escalado(png, datos, zona).maxima;
      assert.ok(d <= 1, `${como}: the picture is off ImageMagick's -scale by ${d}`);
    }
    await p.cierra();
  }
}

// --- The same game in every engine -----------------------------------------

// «Descargar la partida» as a player clicks it: the saved file's text.
const la_partida = (motor, p) => motor.descarga(p, () => p.pulsa_boton('descarga'));

async function fidelidad(motor) {
  const p = await una_partida(motor);
  await quita_un_grupo(p);
  await quita_un_grupo(p);
  await quita_un_grupo(p);
  await p.clic(340, 50);
  await espera_ms(150);
  const t = await tablero(p);
  const k = t.findIndex(c => c !== 0);
  await p.clic(...centro(Math.floor(k / FILAS), k % FILAS));
  await espera_tablero(p, asentado(sin(t, [k])), 'the bomb');
  // The pointer wandering over the board and off the picture.
  for (let i = 0; i < 12; i++) await p.mueve(100 + 40 * i, 120 + 22 * i);
  await p.mueve_a(2, 2);
  await p.tecla('P');
  await espera_ms(400);
  await p.tecla('a');
  await quita_un_grupo(p);
  await quita_un_grupo(p);
  await quita_un_grupo(p);
  await p.tecla('Escape');
  assert.equal((await p.terminado()).estado, 0);
  const ultima = await p.lee_lienzo();
  const sumas = await p.evalua(() => window.colorines_prueba.sumas());

  // The recording as the button saves it. Every driver here catches the
  // file (Playwright's download event; Firefox and MiniBrowser save it, unasked,
  // into a folder of the test's), and the page's policy forbids a fetch of
  // the blob: address that would read it from inside. The ?prueba hook's
  // texto() is the button's own function: the tests of storage read the
  // recording through it, without a download each time, so here the two
  // must agree.
  const texto = await p.evalua(() => window.colorines_prueba.texto());
  assert.equal(await la_partida(motor, p), texto, `${motor.nombre}: the download is not the recording`);
  assert.match(texto, /^# grabación de Colorines/);
  assert.ok((texto.match(/^pulsa/mg) || []).length >= 8, `${motor.nombre}: fewer than eight presses recorded`);

  const r = repite(texto, `fidelidad-${motor.nombre}`);
  assert.equal(r.estado, 0, r.avisos);
  assert.deepEqual(r.sumas, sumas, `${motor.nombre}: the replay presented other pictures (the recording is in ${r.guardada})`);
  let distintos = 0;
  for (let y = 0; y < ALTO; y++) {
    for (let x = 0; x < ANCHO; x++) {
      if (r.final.rgb(x, y) !== PALETA[parseInt(ultima[y * ANCHO + x], 16)]) distintos++;
    }
  }
  assert.equal(distintos, 0, `${motor.nombre}: ${distintos} pixels of the last picture differ from the replay's`);
  assert.deepEqual(p.errores, []);
  await p.cierra();
}

// --- Offline and storage ---------------------------------------------------

// A copy of the site served from a folder of its own, so that a test may stop
// its server or change its files.
async function sitio_propio(cambia = () => {}) {
  const carpeta = mkdtempSync(join(tmpdir(), 'colorines-sitio-motor-'));
  const borra = () => rmSync(carpeta, { recursive: true, force: true });
  let s;
  try {
    cpSync(sitio, carpeta, { recursive: true });
    cambia(carpeta);
    s = await sirve(carpeta);
  } catch (e) {
    borra();
    throw e;
  }
  let parado = null;
  const para = async () => { await s.para(); borra(); };
  return { ...s, para: () => parado = parado || para() };
}

const ALMACEN = {
  'after one visit it reaches the prompt with its server stopped, from its service worker': async motor => {
    const s = await sitio_propio();
    try {
      const p = await motor.abre(s.direccion + '?prueba', { trabajador: true });
      await p.en_marcha();
      await p.espera_a(() => navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller),
        null, { que: 'the service worker in control' });
      await s.para();
      await p.recarga();
      await p.en_marcha();
      await en_la_pregunta(p);
      assert.equal((await p.evalua(() => window.colorines_prueba.sumas()))[0], SUMA_DE_LA_PREGUNTA());
      await p.cierra();
    } finally {
      await s.para();
    }
  },

  'a reload keeps the session before it, byte for byte': async motor => {
    const p = await una_partida(motor);
    await quita_un_grupo(p);
    const antes = await p.evalua(() => window.colorines_prueba.texto());
    await p.evalua(() => window.colorines_prueba.grabado().then(() => true));
    await p.recarga();
    await p.en_marcha();
    const tras = await p.evalua(() => window.colorines_prueba.texto());
    // On the real clock the game goes on writing its polls until the
    // reload: what was written before is kept, byte for byte, and maybe more.
    assert.ok(tras.startsWith(antes), `${motor.nombre}: the session after the reload is not the one before`);
    assert.match(tras, /^tecla S$/m);
    await p.cierra();
  },

  // The page's policy allows only its own scripts: the copy loads one of its
  // own before the page's, which takes IndexedDB away (an init script would
  // do it in Chromium and Firefox; WebKit's driver has none).
  'without IndexedDB the game still plays, and records in memory': async motor => {
    const s = await sitio_propio(carpeta => {
      writeFileSync(join(carpeta, 'sin_base.js'),
        'Object.defineProperty(window, "indexedDB", { value: undefined, configurable: true });\n');
      const indice = join(carpeta, 'index.html');
      writeFileSync(indice, readFileSync(indice, 'utf8').replace('<script ', '<script src="sin_base.js"></script>\n<script '));
    });
    try {
      const p = await motor.abre(s.direccion + '?prueba');
      await p.en_marcha();
      assert.equal(await p.evalua(() => typeof window.indexedDB), 'undefined');
      await en_la_pregunta(p);
      await p.tecla('S');
      await p.espera_a(() => window.colorines_prueba.sumas().length > 1, null, { que: 'the game' });
      await espera_ms(300);
      await quita_un_grupo(p);
      await p.tecla('Escape');
      assert.equal((await p.terminado()).estado, 0);
      assert.match(await p.evalua(() => window.colorines_prueba.texto()), /^termina 0$/m);
      assert.deepEqual(p.errores, []);
      await p.cierra();
    } finally {
      await s.para();
    }
  },
};

// Each engine's browser is launched once and runs its tests one after the
// other; the engines run side by side, since they mostly wait on the clock.
describe('every engine', { concurrency: true }, () => {
  for (const nombre of elegidos) {
    describe(nombre, { concurrency: 1 }, () => {
      let motor;
      before(async () => { motor = await lanza_motor(nombre, { dpr: 1 }); });
      after(async () => { await motor?.cierra(); });
      test('a session replays in the runner to the same pictures, and to the same last one', () => fidelidad(motor));
      if (nombre !== 'chromium') {
        for (const [como, prueba] of Object.entries(EN_TIEMPO_REAL)) test(como, () => prueba(motor));
        for (const [como, prueba] of Object.entries(ALMACEN)) test(como, () => prueba(motor));
        test('the picture follows the size rule at a device pixel ratio of 1', () => prueba_tamanos(motor, 1));
      }
      // The settings, in every engine; last, since they use the storage that
      // an engine's pages share.
      for (const [como, prueba] of Object.entries(AJUSTES))
        test(como, () => prueba(motor, abridor(servidor.direccion), { repite }));
    });
    if (nombre === 'chromium') continue;
    // WebKit takes its ratio from GDK_SCALE, for a whole browser; Firefox
    // takes it for each page, but a browser of its own keeps the two apart.
    describe(`${nombre} at a device pixel ratio of 2`, { concurrency: 1 }, () => {
      let motor;
      before(async () => { motor = await lanza_motor(nombre, { dpr: 2 }); });
      after(async () => { await motor?.cierra(); });
      test('the picture follows the size rule at a device pixel ratio of 2', () => prueba_tamanos(motor, 2));
    });
  }
});
