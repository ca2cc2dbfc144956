// Recording in the browser. A session played on the page and downloaded as
// a player would, with «Descargar la partida», replays in colorines-guion to
// the very pictures the page presented, in the same order, its checks of the
// picture agreeing, its final picture with the shapes F2 switched on; a
// reload keeps the session before it downloadable.
//   imported by pruebas.mjs, whose arguments it reads: SITIO COLORINES_GUION
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, existsSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { lanza, sirve } from './navegador.mjs';
import * as G from './guion.mjs';

const [sitio, guion_bin] = process.argv.slice(2).map(a => resolve(a));
const raiz = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const VERSION = readFileSync(join(raiz, 'CMakeLists.txt'), 'utf8').match(/project\(colorines VERSION ([0-9.]+)/)[1];
// 2026-12-26 00:00:00 UTC, 01:00:00 in Madrid, where the player is.
const INICIO = 1798243200;
const NOMBRE = 'colorines-20261226-010000.guion';

let navegador, servidor;

before(async () => {
  servidor = await sirve(sitio);
  navegador = await lanza();
});

after(async () => {
  await navegador?.close();
  await servidor?.para();
});

// A page that keeps its presented pictures' checksums, its clock paused at
// the start: the game runs only while the test lets time pass. On the real
// clock instead, time passes as it does for a player, and inputs come at any
// point of the game's polls.
async function abre({ antes = null, real = false } = {}) {
  const contexto = await navegador.newContext({
    viewport: { width: 800, height: 600 }, timezoneId: 'Europe/Madrid',
    serviceWorkers: 'block', acceptDownloads: true,
  });
  if (!real) await G.reloj_parado(contexto, INICIO);
  const pagina = await contexto.newPage();
  if (real) pagina.clock.runFor = ms => pagina.waitForTimeout(ms);
  pagina.errores = [];
  pagina.on('pageerror', e => pagina.errores.push(e.message));
  pagina.on('console', m => { if (m.type() === 'error') pagina.errores.push(m.text()); });
  if (antes) await pagina.addInitScript(antes);
  await pagina.goto(servidor.direccion + '?prueba');
  await en_marcha(pagina);
  return pagina;
}

async function en_marcha(pagina) {
  await pagina.waitForFunction(() => document.documentElement.dataset.programa === 'en-marcha',
    null, { polling: 20 });
}

async function juega(pagina, texto) {
  await G.juega(pagina, texto, async () => {});
}

// «Descargar la partida», as a player clicks it: the file's name and text.
async function descarga(pagina) {
  const boton = pagina.getByRole('button', { name: 'Descargar la partida' });
  // The corner's buttons show a frame after the first picture.
  await boton.waitFor({ timeout: 5000 });
  const [fichero] = await Promise.all([pagina.waitForEvent('download'), boton.click()]);
  return { nombre: fichero.suggestedFilename(), texto: readFileSync(await fichero.path(), 'utf8') };
}

// The runner's replay, traced: its status and its pictures' checksums.
function repite(texto, opciones = []) {
  const carpeta = mkdtempSync(join(tmpdir(), 'colorines-grabacion-'));
  writeFileSync(join(carpeta, 'partida.guion'), texto);
  const r = spawnSync(guion_bin, [...opciones, 'partida.guion'], {
    cwd: carpeta, encoding: 'utf8', env: { ...process.env, COLORINES_TRAZA: '1' },
  });
  const sumas = r.stderr.split('\n').filter(l => l.startsWith('presenta ')).map(l => l.split(' ')[2]);
  const avisos = r.stderr.split('\n').filter(l => l && !l.startsWith('presenta ')).join('\n');
  const final = join(carpeta, 'final.png');
  return { estado: r.status, sumas, avisos, final: existsSync(final) && readFileSync(final), carpeta };
}

// Every check of the picture right after the line of its poll, a 60th,
// before the session's end.
function comprueba_las_sumas(lineas) {
  let sumas = 0;
  lineas.forEach((l, i) => {
    if (!l.startsWith('#suma ')) return;
    assert.match(l, /^#suma [0-9a-f]{16}$/);
    assert.match(lineas[i - 1], /^sondeo \d+$/, `line ${i + 1}`);
    assert.equal(Number(lineas[i - 1].split(' ')[1]) % 60, 0, `line ${i + 1}`);
    assert.ok(i < lineas.indexOf('termina 0'), `a check after the end, line ${i + 1}`);
    sumas++;
  });
  assert.ok(sumas > 0, 'the recording has no check of the picture');
}

const sumas_de = pagina => pagina.evaluate(() => window.colorines_prueba.sumas());
const grabado = pagina => pagina.evaluate(() => window.colorines_prueba.grabado());

// A cell of a group on the board as the page shows it now: two neighbours of
// one colour.
async function un_grupo(pagina) {
  const vista = await G.lee_lienzo(pagina);
  const color = (i, j) => G.indice_en(vista, 110 + 20 * i, 110 + 20 * j);
  for (let j = 0; j < 15; j++) {
    for (let i = 0; i < 25; i++) {
      const c = color(i, j);
      if (c !== 0 && ((i < 24 && color(i + 1, j) === c) || (j < 14 && color(i, j + 1) === c)))
        return `${110 + 20 * i} ${110 + 20 * j}`;
    }
  }
  throw new Error('no group on the board');
}

const EMPIEZA = 'espera 0.5\ntecla S\nespera 0.5\n';
const UN_GRUPO = 'clic 250 270\nespera 3\n';
// The counter arms bomb mode; the bomb clears around its cell.
const BOMBA = 'clic 340 50\nespera 0.5\nclic 330 250\nespera 3\n';
const PASEO = Array.from({ length: 25 }, (_, i) => `raton ${100 + 20 * i} ${120 + 11 * i}\nespera 0.02\n`).join('');
const PAUSA = 'tecla P\nespera 5\n';
const SIGUE = 'tecla a\nespera 0.5\n';

// Either way the replay must present the page's pictures: the recording
// places every input at the poll that met it, not at a time.
for (const real of [false, true]) {
  test(`a session played on the page replays in the runner to the same pictures (${real ? 'the real clock' : 'a paused clock'})`, async () => {
    const pagina = await abre({ real });
    await juega(pagina, EMPIEZA + UN_GRUPO + BOMBA + PASEO + PAUSA);
    // The button shows in every state, the pause included; a look is no input.
    assert.ok(await pagina.getByRole('button', { name: 'Descargar la partida' }).isVisible());
    await juega(pagina, SIGUE);
    await juega(pagina, `clic ${await un_grupo(pagina)}\nespera 3\n`);
    // The shapes on, as the player sees them to the end.
    await pagina.keyboard.press('F2');
    await juega(pagina, 'espera 1.5\ncodigo 27\nespera 0.5\n');
    await pagina.waitForFunction(() => document.documentElement.dataset.programa === 'terminado',
      null, { polling: 20 });

    const { nombre, texto } = await descarga(pagina);
    if (real) assert.match(nombre, /^colorines-\d{8}-\d{6}\.guion$/);
    else assert.equal(nombre, NOMBRE);
    const lineas = texto.split('\n');
    assert.ok(lineas[0].startsWith(`# grabación de Colorines ${VERSION}`), `first line: ${lineas[0]}`);
    assert.deepEqual(lineas.slice(-4), ['termina 0', 'captura final.png', 'fin', '']);
    assert.match(texto, /^huso 3600$/m);
    comprueba_las_sumas(lineas);
    assert.deepEqual(lineas.filter(l => l.startsWith('formas')), ['formas si']);

    const vistas = await sumas_de(pagina);
    // A loaded machine may show several changes in one picture.
    assert.ok(vistas.length > (real ? 5 : 10), `the page presented only ${vistas.length} pictures`);
    const r = repite(texto);
    assert.equal(r.estado, 0, r.avisos);
    assert.ok(r.final, 'the replay wrote no final.png');
    assert.deepEqual(r.sumas, vistas, `the replay presented other pictures than the page (the recording is in ${r.carpeta})`);
    const sin_formas = repite(texto, ['--formas=no']);
    assert.equal(sin_formas.estado, 0, sin_formas.avisos);
    assert.ok(!r.final.equals(sin_formas.final), 'the final picture shows no shapes');

    // «Volver a empezar» starts a new session; until it is played, the one
    // that ended is offered.
    await pagina.getByRole('button', { name: 'Volver a empezar' }).click();
    await en_marcha(pagina);
    assert.equal((await descarga(pagina)).texto, texto);
    assert.deepEqual(pagina.errores, []);
    await pagina.context().close();
  });
}

test('the shapes switched in the panel reach the recording, its size mode does not', async () => {
  const pagina = await abre();
  await juega(pagina, EMPIEZA);
  await pagina.keyboard.press('F1');
  await pagina.getByLabel('Formas en las casillas').check();
  await pagina.locator('#escala').selectOption('entera');
  await pagina.keyboard.press('F1');
  await juega(pagina, 'espera 1.5\ncodigo 27\nespera 0.5\n');
  await pagina.waitForFunction(() => document.documentElement.dataset.programa === 'terminado',
    null, { polling: 20 });
  const { texto } = await descarga(pagina);
  assert.deepEqual(texto.split('\n').filter(l => l.startsWith('formas')), ['formas si']);
  assert.doesNotMatch(texto, /escala|entera/);
  const r = repite(texto);
  assert.equal(r.estado, 0, r.avisos);
  const sin_formas = repite(texto, ['--formas=no']);
  assert.ok(!r.final.equals(sin_formas.final), 'the final picture shows no shapes');
  assert.deepEqual(pagina.errores, []);
  await pagina.context().close();
});

test('a reload keeps the session before it downloadable, and a session cut short replays up to its last input', async () => {
  const pagina = await abre();
  await juega(pagina, EMPIEZA + UN_GRUPO + 'clic 340 50\nespera 0.5\n');
  const vistas = await sumas_de(pagina);
  const antes = await descarga(pagina);
  assert.doesNotMatch(antes.texto, /^fin$/m, 'a session under way has no end yet');
  await grabado(pagina);

  await pagina.reload();
  await en_marcha(pagina);
  // The new session has had no key nor button yet: the one before is offered.
  const tras = await descarga(pagina);
  assert.equal(tras.texto, antes.texto);
  assert.equal(tras.nombre, NOMBRE);

  const r = repite(tras.texto);
  assert.equal(r.estado, 125, r.avisos);
  assert.ok(r.sumas.length > 3, `the replay presented only ${r.sumas.length} pictures`);
  assert.deepEqual(r.sumas, vistas.slice(0, r.sumas.length), 'the replay went another way');

  // Once played, the new session is the one offered.
  await juega(pagina, EMPIEZA);
  const nueva = await descarga(pagina);
  assert.ok(nueva.texto.startsWith('# grabación de Colorines'));
  assert.notEqual(nueva.texto, antes.texto);
  assert.match(nueva.texto, /^tecla S$/m);

  // Two more reloads, the first session not played: the page keeps two
  // sessions, the current one and the last one played, which is offered.
  await grabado(pagina);
  for (let i = 0; i < 2; i++) {
    await pagina.reload();
    await en_marcha(pagina);
    await grabado(pagina);
  }
  assert.equal((await descarga(pagina)).texto, nueva.texto);
  const sesiones = await pagina.evaluate(() => new Promise(bien => {
    indexedDB.open('colorines').onsuccess = e => {
      e.target.result.transaction('lineas').objectStore('lineas').getAllKeys().onsuccess =
        g => bien(new Set(g.target.result.map(k => k[0])).size);
    };
  }));
  assert.equal(sesiones, 2);
  assert.deepEqual(pagina.errores, []);
  await pagina.context().close();
});

test('without a canvas the console\'s session is recorded too, and replays to its status', async () => {
  const pagina = await abre({ antes: () => { HTMLCanvasElement.prototype.getContext = () => null; } });
  await juega(pagina, 'espera 0.5\n');
  assert.ok(await pagina.locator('#consola').isVisible());
  await juega(pagina, 'tecla x\nespera 0.5\n');
  await pagina.waitForFunction(() => document.documentElement.dataset.programa === 'terminado',
    null, { polling: 20 });
  const { texto } = await descarga(pagina);
  assert.match(texto, /^sin_pantalla$/m);
  assert.deepEqual(texto.split('\n').slice(-4), ['termina 1', 'captura final.png', 'fin', '']);
  const r = repite(texto);
  assert.equal(r.estado, 1, r.avisos);
  assert.deepEqual(r.sumas, []);
  assert.deepEqual(pagina.errores, []);
  await pagina.context().close();
});
