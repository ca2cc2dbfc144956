// The browser edition in headless Chromium.
//   node tests/web/pruebas.mjs SITIO COLORINES_GUION COLORINES_ICONO LICENCIA
// The game's pictures are checked against the virtual machine's: the same
// script is played natively by colorines-guion and on the page (guion.mjs).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { lanza_motor } from './motores.mjs';
import { sirve } from './navegador.mjs';
import * as G from './guion.mjs';
import { en_dispositivo, mira_captura } from './imagen.mjs';
import { tamano_en_la_pagina } from './tabla.mjs';
// Recording a session and replaying it; its tests run first, with their own browser.
import './grabacion.mjs';
// The size rule, the sharp scaling, touch and the pinch.
import { mira_la_vista } from './vista.mjs';

const [sitio, guion_bin, icono_bin, licencia] = process.argv.slice(2).map(a => resolve(a));
if (!sitio || !guion_bin || !icono_bin || !licencia) {
  console.error('uso: pruebas.mjs SITIO COLORINES_GUION COLORINES_ICONO LICENCIA');
  process.exit(2);
}
const raiz = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const INICIO = 1798243200;
const con_inicio = resto => `inicio ${INICIO}\n${resto}`;

let motor, servidor;

before(async () => {
  servidor = await sirve(sitio);
  motor = await lanza_motor('chromium');
});

after(async () => {
  await motor?.cierra();
  await servidor?.para();
});

// A page of the game, its clock paused at the start of the script, as a
// Playwright page. The service worker is kept out (motores.mjs), so that
// every test loads the site as it is on disk.
async function abre({ viewport = { width: 800, height: 600 }, dpr = 1, toque = false,
  inicio = INICIO, antes = null, direccion = servidor.direccion } = {}) {
  const p = await motor.abre(direccion, { ancho: viewport.width, alto: viewport.height, dpr, tactil: toque,
    reloj: inicio, antes, huso: 'UTC' });
  p.pagina.errores = p.errores;
  return p.pagina;
}

async function en_marcha(pagina) {
  await pagina.waitForFunction(() => document.documentElement.dataset.programa === 'en-marcha',
    null, { polling: 20 });
}

async function terminado(pagina) {
  await pagina.waitForFunction(() => document.documentElement.dataset.programa === 'terminado',
    null, { polling: 20 });
  return {
    estado: Number(await pagina.evaluate(() => document.documentElement.dataset.estado)),
    texto: await pagina.locator('#fin-texto').textContent(),
    visible: await pagina.locator('#fin').isVisible(),
  };
}

// Plays a script on both machines and checks every capture pixel for pixel;
// gives the browser's pictures by name, and both statuses.
async function compara(texto, opciones = {}) {
  const nativo = G.corre_nativo(guion_bin, texto);
  const pagina = opciones.pagina || await abre({ ...opciones, inicio: G.inicio_de(texto) });
  await en_marcha(pagina);
  const vistas = {};
  await G.juega(pagina, texto, async nombre => {
    const vista = await G.lee_lienzo(pagina);
    const esperada = G.indices_de_png(nativo.capturas[nombre]);
    const d = G.diferencia(vista, esperada);
    assert.equal(d.pixeles, 0, `${nombre}: ${d.pixeles} pixels differ, the first ${JSON.stringify(d.primero)}`);
    vistas[nombre] = vista;
  }, opciones);
  assert.deepEqual(pagina.errores, []);
  return { pagina, vistas, nativo };
}

function distintas_en(a, b, x0, y0, x1, y1) {
  for (let y = y0; y <= y1; y++)
    for (let x = x0; x <= x1; x++)
      if (a[y * G.ANCHO + x] !== b[y * G.ANCHO + x]) return true;
  return false;
}

const TABLERO = [100, 100, 599, 399];
const CONTADOR = [280, 30, 400, 70];

test('the first prompt and a game in progress are the virtual machine\'s pixels', async () => {
  for (const nombre of ['inicio.guion', 'partida.guion']) {
    const { pagina } = await compara(readFileSync(join(raiz, 'docs/guiones', nombre), 'utf8'));
    await pagina.context().close();
  }
});

// Upper case only, as the game reads its keys: 's' leaves the prompt as it is.
test('S starts a game and s does not', async () => {
  const pregunta = con_inicio('espera 0.5\ncaptura pregunta.png\n');
  const { vistas: p, pagina: a } = await compara(pregunta);
  await a.context().close();
  const juegos = {};
  for (const tecla of ['S', 's']) {
    const { vistas, pagina } = await compara(con_inicio(`espera 0.5\ntecla ${tecla}\nespera 0.5\ncaptura juego.png\n`));
    juegos[tecla] = vistas['juego.png'];
    await pagina.context().close();
  }
  assert.ok(distintas_en(juegos.S, p['pregunta.png'], ...TABLERO), 'S did not start a game');
  assert.ok(juegos.s === p['pregunta.png'], 's changed the prompt');
});

const UN_JUEGO = 'espera 0.5\ntecla S\nespera 0.5\ncaptura antes.png\n';

test('a click removes its group and the board settles', async () => {
  const { vistas, pagina } = await compara(con_inicio(UN_JUEGO + 'clic 250 270\nespera 3\ncaptura despues.png\n'));
  assert.ok(distintas_en(vistas['antes.png'], vistas['despues.png'], ...TABLERO), 'nothing was removed');
  await pagina.context().close();
});

test('the counter arms bomb mode, and a bomb empties its one cell', async () => {
  const { vistas, pagina } = await compara(con_inicio(UN_JUEGO +
    'clic 340 50\nespera 0.5\ncaptura armada.png\nclic 330 250\nespera 3\ncaptura bomba.png\n'));
  assert.ok(distintas_en(vistas['antes.png'], vistas['armada.png'], ...CONTADOR), 'bomb mode not shown');
  assert.ok(distintas_en(vistas['armada.png'], vistas['bomba.png'], ...TABLERO), 'the bomb removed nothing');
  await pagina.context().close();
});

test('P pauses the game and its clock until a key', async () => {
  const { vistas, pagina } = await compara(con_inicio(UN_JUEGO +
    'tecla P\nespera 20\ncaptura pausa.png\ntecla x\nespera 0.5\ncaptura sigue.png\n'));
  assert.ok(distintas_en(vistas['antes.png'], vistas['pausa.png'], 0, 440, 639, 460), 'no pause message');
  await pagina.context().close();
});

test('the countdown runs out into a loss, and N then ends the program with status 1', async () => {
  const texto = con_inicio(UN_JUEGO + 'espera 175\ncaptura perdida.png\ntecla N\nespera 0.5\n');
  const { pagina, nativo } = await compara(texto);
  const fin = await terminado(pagina);
  assert.equal(nativo.estado, 1);
  assert.equal(fin.estado, 1);
  assert.equal(fin.texto, 'Perdió la última partida');
  await pagina.context().close();
});

test('Esc and N end the program with their statuses, and the page shows them', async () => {
  const casos = [
    { como: 'Esc at the prompt', resto: 'espera 0.5\ncodigo 27\nespera 0.5\n', estado: 0, texto: 'Fin del juego' },
    { como: 'N at the prompt', resto: 'espera 0.5\ntecla N\nespera 0.5\n', estado: 1, texto: 'Fin del juego' },
    { como: 'Esc in a game', resto: UN_JUEGO + 'codigo 27\nespera 0.5\n', estado: 0, texto: 'Dejó la partida' },
    { como: 'N in a game', resto: UN_JUEGO + 'tecla N\nespera 0.5\n', estado: 0, texto: 'Dejó la partida' },
  ];
  for (const caso of casos) {
    const { pagina, nativo } = await compara(con_inicio(caso.resto));
    const fin = await terminado(pagina);
    assert.equal(nativo.estado, caso.estado, caso.como);
    assert.equal(fin.estado, caso.estado, caso.como);
    assert.equal(fin.texto, caso.texto, caso.como);
    assert.ok(fin.visible, caso.como);
    await pagina.context().close();
  }
});

test('«Volver a empezar» gives a fresh program, as a new load does', async () => {
  const { vistas, pagina } = await compara(con_inicio(UN_JUEGO + 'codigo 27\nespera 0.5\n'));
  await terminado(pagina);
  const ultima = await G.lee_lienzo(pagina);
  assert.equal(ultima, await G.lee_lienzo(pagina), 'the last picture stays');
  // The fresh program's deal is seeded from the clock, as the first one's.
  await pagina.clock.setSystemTime(INICIO * 1000);
  await pagina.getByRole('button', { name: 'Volver a empezar' }).click();
  await en_marcha(pagina);
  assert.ok(await pagina.locator('#fin').isHidden());
  // The same script again, on the running page: its prompt and its game.
  await compara(con_inicio(UN_JUEGO), { pagina });
  assert.ok(vistas['antes.png']);
  await pagina.context().close();
});

const SIN_LIENZO = () => { HTMLCanvasElement.prototype.getContext = () => null; };
const TEXTO_SIN_GRAFICOS = 'Error de graficos: Graphics hardware not detected\nPresione una tecla para terminar';

test('without a 2D canvas the console runs in a text panel: its texts, one key, status 1', async () => {
  const nativo = G.corre_nativo(guion_bin, 'sin_pantalla\nespera 0.5\ntecla x\nespera 0.5\n');
  assert.equal(nativo.estado, 1);
  const pagina = await abre({ antes: SIN_LIENZO });
  await en_marcha(pagina);
  await pagina.clock.runFor(500);
  const consola = pagina.locator('#consola');
  assert.ok(await consola.isVisible());
  assert.equal(await consola.textContent(), TEXTO_SIN_GRAFICOS);
  await pagina.keyboard.press('x');
  await pagina.clock.runFor(500);
  const fin = await terminado(pagina);
  assert.equal(fin.estado, 1);
  assert.equal(await consola.textContent(), TEXTO_SIN_GRAFICOS);
  await pagina.context().close();
});

test('without WebAssembly the page says the browser is too old', async () => {
  const pagina = await abre({ antes: () => { delete window.WebAssembly; } });
  const aviso = pagina.locator('#aviso');
  await aviso.waitFor();
  assert.match(await aviso.textContent(), /demasiado antiguo/);
  await pagina.context().close();
});

// F1 to F4 are the page's own (the settings), with or without Shift; with
// Alt they stay the desktop's. F1 opens the settings and Esc closes them:
// the program goes on.
test('the browser keeps its own keys; every other key is the game\'s or the page\'s', async () => {
  const pagina = await abre({ inicio: null });
  await en_marcha(pagina);
  await pagina.evaluate(() => {
    window.vistas = [];
    window.addEventListener('keydown', e => window.vistas.push([e.key, e.defaultPrevented]));
  });
  const casos = [
    ['F12', false], ['F11', false], ['Control+f', false], ['Meta+ArrowLeft', false],
    ['ArrowDown', true], ['PageDown', true], [' ', true], ['Tab', true], ['Backspace', true],
    ['Alt+ArrowLeft', true], ['/', true], ['Alt+F4', false], ['Alt+F2', false], ['F2', true], ['Shift+F2', true],
    ['F3', true], ['F3', true], ['Shift+F4', true], ['F4', true], ['F4', true], ['F1', true], ['Escape', true],
    ['Shift+S', true], ['F7', false], ['F8', true], ['F9', true],
  ];
  for (const [tecla, prevenida] of casos) {
    await pagina.evaluate(() => { window.vistas = []; });
    await pagina.keyboard.press(tecla);
    const vistas = await pagina.evaluate(() => window.vistas);
    const ultima = vistas[vistas.length - 1];
    assert.equal(ultima[1], prevenida, `${tecla}: default ${prevenida ? 'kept' : 'prevented'}`);
  }
  assert.equal(await pagina.evaluate(() => document.documentElement.dataset.programa), 'en-marcha');
  assert.ok(await pagina.locator('#ajustes').isHidden(), 'Esc left the settings open');
  await pagina.context().close();
});

// --- Touch ---------------------------------------------------------------

test('on a touch device the on-screen keys start a game and a tap removes a group', async () => {
  for (const viewport of [{ width: 844, height: 390 }, { width: 390, height: 844 }]) {
    const texto = con_inicio('espera 0.5\ncaptura pregunta.png\n');
    const { pagina, vistas: p } = await compara(texto, { viewport, dpr: 3, toque: true });
    const teclas = pagina.locator('#teclas');
    assert.ok(await teclas.isVisible(), 'no on-screen keys on a touch device');
    for (const nombre of ['S: nueva partida', 'N: terminar', 'P: pausa', 'Esc: salir'])
      assert.ok(await teclas.getByRole('button', { name: nombre, exact: true }).isVisible(), nombre);
    // The keys sit beside the picture, never over it.
    const r = await pagina.locator('#pantalla').boundingBox();
    const k = await teclas.boundingBox();
    const solapan = k.x < r.x + r.width && r.x < k.x + k.width && k.y < r.y + r.height && r.y < k.y + k.height;
    assert.ok(!solapan, 'the keys cover the picture');

    await teclas.getByRole('button', { name: 'S: nueva partida', exact: true }).tap();
    const resto = 'espera 0.5\ncaptura juego.png\nclic 250 270\nespera 3\ncaptura despues.png\n';
    const vistas = {};
    await G.juega(pagina, resto, async n => { vistas[n] = await G.lee_lienzo(pagina); }, { toque: true });
    const nativo = G.corre_nativo(guion_bin, con_inicio('espera 0.5\ntecla S\n' + resto));
    for (const nombre of ['juego.png', 'despues.png']) {
      const d = G.diferencia(vistas[nombre], G.indices_de_png(nativo.capturas[nombre]));
      assert.equal(d.pixeles, 0, `${nombre} after the on-screen S: ${JSON.stringify(d.primero)}`);
    }
    assert.ok(distintas_en(p['pregunta.png'], vistas['juego.png'], ...TABLERO));
    assert.ok(distintas_en(vistas['juego.png'], vistas['despues.png'], ...TABLERO), 'the tap removed nothing');

    await teclas.getByRole('button', { name: 'Esc: salir', exact: true }).tap();
    await pagina.clock.runFor(500);
    assert.equal((await terminado(pagina)).estado, 0);
    await pagina.context().close();
  }
});

test('on a touch screen «Ajustes» and its three settings are 44 CSS pixels or more, on the page and off the keys', async () => {
  for (const viewport of [{ width: 844, height: 390 }, { width: 390, height: 844 }]) {
    const pagina = await abre({ viewport, dpr: 3, toque: true, inicio: null });
    await en_marcha(pagina);
    const como = `${viewport.width}x${viewport.height}`;
    await pagina.getByRole('button', { name: 'Ajustes' }).tap();
    const panel = pagina.getByRole('dialog', { name: 'Ajustes' });
    assert.ok(await panel.isVisible(), `${como}: the tap did not open the panel`);
    const objetivos = {
      'Ajustes': pagina.getByRole('button', { name: 'Ajustes' }),
      'Formas en las casillas': panel.getByLabel('Formas en las casillas'),
      'Jugar con el teclado': panel.getByLabel('Jugar con el teclado'),
      'Tamaño': panel.getByLabel('Tamaño'),
    };
    const dentro = (a, b) => a.x >= b.x && a.y >= b.y && a.x + a.width <= b.x + b.width && a.y + a.height <= b.y + b.height;
    const pagina_entera = { x: 0, y: 0, ...viewport };
    for (const [nombre, l] of Object.entries(objetivos)) {
      const r = await l.boundingBox();
      assert.ok(r.width >= 44 && r.height >= 44, `${como}: ${nombre} is ${r.width} x ${r.height}`);
      assert.ok(dentro(r, pagina_entera), `${como}: ${nombre} is off the page`);
    }
    const p = await panel.boundingBox(), k = await pagina.locator('#teclas').boundingBox();
    const solapan = k.x < p.x + p.width && p.x < k.x + k.width && k.y < p.y + p.height && p.y < k.y + k.height;
    assert.ok(!solapan, `${como}: the panel covers the on-screen keys`);
    await objetivos['Formas en las casillas'].tap();
    assert.ok(await objetivos['Formas en las casillas'].isChecked());
    await pagina.context().close();
  }
});

test('a mouse and keyboard page shows no on-screen keys until a touch comes', async () => {
  const pagina = await abre({ toque: false });
  await en_marcha(pagina);
  assert.ok(await pagina.locator('#teclas').isHidden());
  await pagina.context().close();
});

// --- Sizes ---------------------------------------------------------------

// A 4:3 page, whose picture would fill it, gives the corner controls a strip
// of its height first; vista.mjs has those. Here the corner fits a bar,
// but for 1440 x 900 at 2 and 1280 x 800 at 3, whose bars of 120 and 107
// CSS pixels are narrower than the corner's words on one line: a strip of
// 32 CSS pixels there (franja).
// Where auto fits rather than taking a whole scale (1366 x 768, 1280 x 720,
// 800 x 700, a phone), the picture is compared with ImageMagick's -scale
// instead of pixel for pixel: a device pixel there may mix two picture
// pixels.
test('the picture follows the size rule at every size, sharp, and clicks land to the pixel', async () => {
  const casos = [
    [800, 700, 1], [1280, 720, 1], [1366, 768, 1], [1366, 768, 1.25], [1280, 720, 1.25], [1440, 900, 2, 32],
    [1920, 1080, 1], [1920, 1080, 2], [3840, 2160, 1], [1280, 800, 3, 32], [844, 390, 3], [390, 844, 3],
    [700, 600, 1],
  ];
  // Just outside the counter's box, then just inside its top-left and
  // bottom-right corners: bomb mode is armed only by the last two.
  const bordes = UN_JUEGO + 'clic 279 50\nespera 0.2\nclic 280 29\nespera 0.2\nclic 401 70\nespera 0.2\n' +
    'clic 400 71\nespera 0.2\ncaptura fuera.png\nclic 280 30\nespera 0.5\ncaptura dentro.png\n';
  for (const [ancho, alto, dpr, franja] of casos) {
    const como = `${ancho}x${alto} at ${dpr}`;
    const { pagina, vistas } = await compara(con_inicio(bordes), { viewport: { width: ancho, height: alto }, dpr });
    assert.ok(!distintas_en(vistas['antes.png'], vistas['fuera.png'], ...CONTADOR), `${como}: a click outside armed it`);
    assert.ok(distintas_en(vistas['fuera.png'], vistas['dentro.png'], ...CONTADOR), `${como}: a click inside did not`);

    const r = await pagina.locator('#pantalla').boundingBox();
    const { ancho: dispositivo, x, y, k } = tamano_en_la_pagina(ancho, alto, dpr, franja);
    // Layout positions come in 64ths of a CSS pixel.
    const CASI = 3 / 64;
    assert.ok(Math.abs(r.width * dpr - dispositivo) < CASI, `${como}: ${r.width * dpr} device pixels wide, not ${dispositivo}`);
    assert.ok(Math.abs(r.height * 4 - r.width * 3) < 4 * CASI, `${como}: not 4:3`);
    assert.ok(r.x >= 0 && r.y >= 0 && r.x + r.width <= ancho + CASI && r.y + r.height <= alto + CASI, `${como}: does not fit`);
    assert.ok(Math.abs(Math.round(r.x * dpr) - r.x * dpr) < CASI && Math.abs(Math.round(r.y * dpr) - r.y * dpr) < CASI,
      `${como}: not on whole device pixels`);
    assert.deepEqual([Math.round(r.x * dpr), Math.round(r.y * dpr)], [x, y], `${como}: not centred`);

    if (!k) {
      const m = await mira_la_vista(pagina, dpr);
      assert.ok(m.maxima <= 1, `${como}: ${m.fuera} pixels off -scale by up to ${m.maxima}, the first at ${JSON.stringify(m.primero)}`);
      await pagina.context().close();
      continue;
    }
    // The whole page, in device pixels, and the picture's place in it.
    const captura = await pagina.screenshot({ scale: 'device' });
    const m = mira_captura(captura, await G.lee_lienzo(pagina), en_dispositivo(r, dpr), k);
    assert.equal(m.fuera, 0, `${como}: ${m.fuera} smoothed pixels`);
    assert.equal(m.mal, 0, `${como}: ${m.mal} pixels not where the picture has them`);
    await pagina.context().close();
  }
});

test('a page resized or rotated follows, and no button is left held', async () => {
  const pagina = await abre({ viewport: { width: 1300, height: 1000 } });
  await en_marcha(pagina);
  // The page follows a resize when its event comes, a moment after the new size.
  const ancho = v => pagina.waitForFunction(a => document.getElementById('pantalla').getBoundingClientRect().width === a,
    v, { polling: 20, timeout: 5000 });
  await ancho(1280);
  // The whole scale, 640, is under 0.85 of the fit: auto fits.
  await pagina.setViewportSize({ width: 1000, height: 1300 });
  await ancho(1000);
  await pagina.setViewportSize({ width: 1950, height: 1500 });
  await ancho(1920);
  await pagina.setViewportSize({ width: 700, height: 1000 });
  await ancho(640);
  await pagina.context().close();

  // A press released outside the picture, or whose release never comes (the
  // window loses focus under the finger), is released: the next click on a
  // group is a click. (Outside, the canvas's pointer capture brings the
  // release; the next move over the canvas, whose buttons are up, would too.)
  const texto = con_inicio(UN_JUEGO + 'clic 250 270\nespera 3\ncaptura despues.png\n');
  const nativo = G.corre_nativo(guion_bin, texto);
  const esperada = G.indices_de_png(nativo.capturas['despues.png']);
  const maneras = {
    'released outside the picture': async otra => {
      await otra.mouse.move(5, 5);
      await otra.clock.runFor(100);
      await otra.mouse.up();
    },
    'focus lost while held': async otra => {
      await otra.evaluate(() => window.dispatchEvent(new Event('blur')));
      await otra.clock.runFor(100);
      await otra.mouse.up();
    },
  };
  for (const [como, suelta] of Object.entries(maneras)) {
    const otra = await abre();
    await en_marcha(otra);
    await G.juega(otra, con_inicio(UN_JUEGO), async () => {});
    const fuera = await G.punto_de_pagina(otra, 50, 50);
    await otra.mouse.move(fuera.x, fuera.y);
    await otra.mouse.down();
    await suelta(otra);
    await G.juega(otra, 'clic 250 270\nespera 2.9\n', async () => {});
    const d = G.diferencia(await G.lee_lienzo(otra), esperada);
    assert.equal(d.pixeles, 0, `the click after a press ${como}: ${JSON.stringify(d.primero)}`);
    await otra.context().close();
  }
});

// --- Offline, installable, a new build -------------------------------------

function construye(fuentes_web, destino, version) {
  execFileSync(join(raiz, 'tools/empaqueta_web.sh'),
    [fuentes_web, dirname(sitio), destino, version, icono_bin, licencia], { stdio: 'inherit' });
  return readFileSync(join(destino, 'construccion.txt'), 'utf8').trim();
}

function reemplaza(carpeta, nueva) {
  for (const f of readdirSync(carpeta)) rmSync(join(carpeta, f), { recursive: true, force: true });
  cpSync(nueva, carpeta, { recursive: true });
}

async function pintada(pagina) {
  await pagina.waitForFunction(() => {
    const d = document.getElementById('pantalla').getContext('2d').getImageData(0, 0, 640, 480).data;
    for (let i = 0; i < d.length; i += 4) if (d[i] | d[i + 1] | d[i + 2]) return true;
    return false;
  }, null, { polling: 50 });
}

test('after one visit it plays offline, it is installable, and a new build runs at the next load', async () => {
  const trabajo = mkdtempSync(join(tmpdir(), 'colorines-sitio-'));
  const servido = join(trabajo, 'servido');
  let otro = null, p = null;
  try {
    cpSync(sitio, servido, { recursive: true });
    otro = await sirve(servido);
    // A profile of its own: Chromium installs nothing from an incognito one.
    p = await motor.abre(otro.direccion, { perfil: join(trabajo, 'perfil'), trabajador: true });
    const pagina = p.pagina;
    await en_marcha(pagina);
    await pagina.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise(r => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
      }
    });
    const cdp = await pagina.context().newCDPSession(pagina);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);

    const antigua = await pagina.evaluate(() => document.documentElement.dataset.construccion);
    await pagina.context().setOffline(true);
    await pagina.reload();
    await en_marcha(pagina);
    await pintada(pagina);
    assert.equal(await pagina.evaluate(() => document.documentElement.dataset.construccion), antigua);
    await pagina.context().setOffline(false);

    // A new build, with another version, where the old one was served.
    const id = construye(raiz, join(trabajo, 'nueva'), '9.9.9');
    assert.notEqual(id, antigua);
    reemplaza(servido, join(trabajo, 'nueva'));
    await pagina.reload();
    await en_marcha(pagina);
    await pintada(pagina);
    assert.equal(await pagina.evaluate(() => document.documentElement.dataset.construccion), id);
    assert.match(await pagina.locator('#esquina a').textContent(), /9\.9\.9/);
    const pedidos = await pagina.evaluate(() => performance.getEntriesByType('resource').map(e => e.name));
    for (const p of pedidos.filter(n => /\/(colorines|pagina)\.(js|wasm)|estilo\.css/.test(n)))
      assert.ok(p.endsWith(`?v=${id}`), `${p} is not of the new build`);
  } finally {
    // Its own browser: left open, it would keep the suite from ending.
    await p?.cierra();
    await otro?.para();
    rmSync(trabajo, { recursive: true, force: true });
  }
});

test('the page loads nothing from elsewhere and says so in its policy; it shows the version and its licences', async () => {
  const html = readFileSync(join(sitio, 'index.html'), 'utf8');
  const politica = html.match(/http-equiv="Content-Security-Policy" content="([^"]*)"/)[1];
  assert.match(politica, /script-src 'self' 'wasm-unsafe-eval'/);
  assert.doesNotMatch(politica, /'unsafe-inline'|'unsafe-eval'|https?:|\*/);
  const pagina = await abre({ inicio: null });
  await en_marcha(pagina);
  const version = readFileSync(join(raiz, 'CMakeLists.txt'), 'utf8').match(/project\(colorines VERSION ([0-9.]+)/)[1];
  assert.equal(await pagina.locator('#esquina a').textContent(), `Colorines ${version}`);
  const licencias = readFileSync(join(sitio, 'LICENCIA.txt'), 'utf8');
  assert.ok(licencias.includes(readFileSync(licencia, 'utf8').trim()), 'our licence is not in it');
  for (const parte of ['Emscripten', 'musl', 'LLVM Exceptions'])
    assert.ok(licencias.includes(parte), `${parte} is not in the licences`);
  const manifiesto = JSON.parse(readFileSync(join(sitio, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifiesto.orientation, 'landscape');
  assert.equal(manifiesto.background_color, '#000000');
  for (const lado of [192, 512])
    assert.ok(manifiesto.icons.some(i => i.sizes === `${lado}x${lado}`), `no ${lado} icon`);
  assert.deepEqual(pagina.errores, [], 'the policy blocked something');
  await pagina.context().close();
});
