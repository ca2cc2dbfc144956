// What the page shows and how a finger plays it: the size rule against the
// shared table, the sharp scaling against ImageMagick's -scale, aim and lift
// with the loupe, the pinch, and the controls around the picture.
//   imported by pruebas.mjs, whose arguments it reads: SITIO COLORINES_GUION
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { resolve } from 'node:path';

import { lanza_motor } from './motores.mjs';
import { sirve } from './navegador.mjs';
import * as G from './guion.mjs';
import { en_dispositivo, mira_escalado } from './imagen.mjs';
import { tabla_de_tamanos } from './tabla.mjs';

const [sitio, guion_bin] = process.argv.slice(2).map(a => resolve(a));
const INICIO = 1798243200;
const con_inicio = resto => `inicio ${INICIO}\n${resto}`;
const UN_JUEGO = 'espera 0.5\ntecla S\nespera 0.5\n';
const TELEFONO = { width: 844, height: 390 };

let motor, servidor;

before(async () => {
  servidor = await sirve(sitio);
  motor = await lanza_motor('chromium');
});

after(async () => {
  await motor?.cierra();
  await servidor?.para();
});

// A page of the game with its test hooks, its clock paused at the start, as
// a Playwright page.
async function abre({ viewport = TELEFONO, dpr = 3, toque = true, modo = null } = {}) {
  const p = await motor.abre(servidor.direccion + '?prueba', { ancho: viewport.width, alto: viewport.height,
    dpr, tactil: toque, reloj: INICIO, huso: 'UTC' });
  const pagina = p.pagina;
  pagina.errores = p.errores;
  await pagina.waitForFunction(() => document.documentElement.dataset.programa === 'en-marcha',
    null, { polling: 20 });
  await con_la_esquina(pagina);
  if (modo) assert.ok(await pagina.evaluate(m => window.colorines_prueba.escala(m), modo));
  return pagina;
}

// The corner's controls show a frame after the first picture, and the
// picture makes room for them then where no bar holds them: the page is
// laid out as the player sees it from there on.
const con_la_esquina = pagina => pagina.locator('#esquina').waitFor({ timeout: 5000 });

const caja = (pagina, id) => pagina.locator('#' + id).boundingBox();
const oculta = (pagina, selector) => pagina.waitForFunction(s => document.querySelector(s).hidden, selector,
  { polling: 20, timeout: 2000 }).then(() => true, () => false);

// --- The size rule ------------------------------------------------------------

test('the page\'s size rule gives the shared table\'s picture for every area, ratio and mode', async () => {
  const filas = tabla_de_tamanos();
  assert.ok(filas.length > 50);
  const pagina = await abre({ viewport: { width: 800, height: 600 }, dpr: 1, toque: false });
  const vistos = await pagina.evaluate(filas => filas.map(f => window.colorines_prueba.tamano(f.W, f.H, f.r, f.modo)), filas);
  filas.forEach((f, i) => assert.deepEqual({ ...vistos[i] }, f.esperado, `${f.W} x ${f.H} at ${f.r}, ${f.modo}`));
  await pagina.context().close();
});

// --- Sharp scaling -------------------------------------------------------------

// The picture's part of a screenshot against ImageMagick's -scale of the
// game's own canvas (imagen.mjs), of which the view shows a part where it is
// zoomed.
export async function mira_la_vista(pagina, dpr) {
  const imagen = en_dispositivo(await pagina.locator('#pantalla').boundingBox(), dpr);
  const zona = en_dispositivo(await pagina.locator('#vista').boundingBox(), dpr);
  const png = await pagina.evaluate(() => document.getElementById('pantalla').toDataURL('image/png'));
  // The corner's controls stay over a zoomed picture: they are not the view.
  await pagina.evaluate(() => { document.getElementById('esquina').style.visibility = 'hidden'; });
  const captura = await pagina.screenshot({ scale: 'device' });
  await pagina.evaluate(() => { document.getElementById('esquina').style.visibility = ''; });
  return mira_escalado(captura, Buffer.from(png.split(',')[1], 'base64'), imagen, zona);
}

test('the shown picture is ImageMagick\'s -scale of the game\'s, within 1 a channel, at 1366 x 768 and on a phone', async () => {
  for (const [ancho, alto, dpr, f] of [[1366, 768, 1, 1.6], [844, 390, 3, 2.4375]]) {
    const pagina = await abre({ viewport: { width: ancho, height: alto }, dpr, toque: false });
    await G.juega(pagina, UN_JUEGO, async () => {});
    const r = await caja(pagina, 'pantalla');
    assert.equal(r.width * dpr / G.ANCHO, f, `${ancho} x ${alto} at ${dpr}`);
    const m = await mira_la_vista(pagina, dpr);
    assert.ok(m.maxima <= 1, `${ancho} x ${alto} at ${dpr}: ${m.fuera} pixels off by up to ${m.maxima}, the first at ${JSON.stringify(m.primero)}`);
    await pagina.context().close();
  }
});

// --- Touch ---------------------------------------------------------------------

// Touch points through the DevTools protocol, as a touch screen sends them:
// each finger keeps its id while it is down.
async function dedos(pagina) {
  const cdp = await pagina.context().newCDPSession(pagina);
  return (tipo, puntos) => cdp.send('Input.dispatchTouchEvent',
    { type: tipo, touchPoints: puntos.map(p => ({ x: p.x, y: p.y, id: p.id ?? 0 })) });
}

// The groups on the board as the canvas shows it: cells of 20 pixels from
// (100, 100), 25 x 15; each group's cells, largest first.
function grupos(vista) {
  const color = (i, j) => G.indice_en(vista, 110 + 20 * i, 110 + 20 * j);
  const visto = new Set(), lista = [];
  for (let j = 0; j < 15; j++) {
    for (let i = 0; i < 25; i++) {
      if (visto.has(i + ',' + j) || color(i, j) === 0) continue;
      const c = color(i, j), celdas = [], pila = [[i, j]];
      visto.add(i + ',' + j);
      while (pila.length) {
        const [a, b] = pila.pop();
        celdas.push([a, b]);
        for (const [x, y] of [[a + 1, b], [a - 1, b], [a, b + 1], [a, b - 1]]) {
          if (x < 0 || y < 0 || x > 24 || y > 14 || visto.has(x + ',' + y) || color(x, y) !== c) continue;
          visto.add(x + ',' + y);
          pila.push([x, y]);
        }
      }
      if (celdas.length > 1) lista.push(celdas);
    }
  }
  return lista.sort((a, b) => b.length - a.length);
}

const centro = ([i, j]) => ({ x: 110 + 20 * i, y: 110 + 20 * j });

// What the native runner shows after the script: the board after the
// page's input must be exactly that.
async function como_el_nativo(pagina, resto, como) {
  const nativo = G.corre_nativo(guion_bin, con_inicio(UN_JUEGO + resto + 'captura fin.png\n'));
  const d = G.diferencia(await G.lee_lienzo(pagina), G.indices_de_png(nativo.capturas['fin.png']));
  assert.equal(d.pixeles, 0, `${como}: ${d.pixeles} pixels differ, the first ${JSON.stringify(d.primero)}`);
}

// The recording the page has made so far, as stored.
async function grabacion(pagina) {
  await pagina.evaluate(() => window.colorines_prueba.grabado());
  return pagina.evaluate(() => new Promise(bien => {
    const p = indexedDB.open('colorines', 1);
    p.onsuccess = () => {
      const g = p.result.transaction('lineas').objectStore('lineas').getAll();
      g.onsuccess = () => bien(g.result.join(''));
    };
  }));
}

// A game at a phone's size, and two groups on it, far apart.
async function un_juego_tactil(opciones = {}) {
  const pagina = await abre(opciones);
  await G.juega(pagina, UN_JUEGO, async () => {});
  const lista = grupos(await G.lee_lienzo(pagina));
  const a = lista[0], b = lista.find(g => Math.abs(g[0][0] - a[0][0]) + Math.abs(g[0][1] - a[0][1]) > 6);
  return { pagina, toca: await dedos(pagina), a: centro(a[0]), b: centro(b[0]) };
}

test('a finger aims and lifting clicks: slid from one group to another it removes the second only; slid off, nothing', async () => {
  {
    const { pagina, toca, a, b } = await un_juego_tactil();
    const pa = await G.punto_de_pagina(pagina, a.x, a.y), pb = await G.punto_de_pagina(pagina, b.x, b.y);
    await toca('touchStart', [pa]);
    await pagina.clock.runFor(100);
    assert.ok(await pagina.locator('#lupa').isVisible(), 'no loupe while the finger is down');
    for (let i = 1; i <= 8; i++)
      await toca('touchMove', [{ x: pa.x + (pb.x - pa.x) * i / 8, y: pa.y + (pb.y - pa.y) * i / 8 }]);
    await pagina.clock.runFor(300);
    await como_el_nativo(pagina, 'espera 0.4\n', 'aiming clicks nothing');
    await toca('touchEnd', []);
    assert.ok(await pagina.locator('#lupa').isHidden(), 'the loupe stays after the lift');
    await pagina.clock.runFor(3000);
    await como_el_nativo(pagina, `espera 0.4\nclic ${b.x} ${b.y}\nespera 3\n`, 'slid to the second group');
    assert.deepEqual(pagina.errores, []);
    await pagina.context().close();
  }
  {
    const { pagina, toca, a } = await un_juego_tactil();
    const pa = await G.punto_de_pagina(pagina, a.x, a.y);
    await toca('touchStart', [pa]);
    const r = await caja(pagina, 'pantalla');
    for (let i = 1; i <= 5; i++) await toca('touchMove', [{ x: pa.x - (pa.x - r.x + 20) * i / 5, y: pa.y }]);
    // Moves reach the page with its next frame.
    assert.ok(await oculta(pagina, '#lupa'), 'a loupe off the picture');
    await toca('touchEnd', []);
    await pagina.clock.runFor(3000);
    await como_el_nativo(pagina, 'espera 3\n', 'slid off the picture');
    await pagina.context().close();
  }
});

test('a quick tap clicks where it lands; a cancel or a second finger does not', async () => {
  const { pagina, toca, a, b } = await un_juego_tactil();
  const pa = await G.punto_de_pagina(pagina, a.x, a.y), pb = await G.punto_de_pagina(pagina, b.x, b.y);
  await toca('touchStart', [pb]);
  await toca('touchCancel', []);
  await toca('touchStart', [{ ...pb, id: 0 }]);
  await toca('touchStart', [{ ...pb, id: 0 }, { x: pb.x + 30, y: pb.y, id: 1 }]);
  await toca('touchEnd', [{ ...pb, id: 0 }]);
  await toca('touchEnd', []);
  await pagina.clock.runFor(1000);
  await pagina.touchscreen.tap(pa.x, pa.y);
  await pagina.clock.runFor(3000);
  await como_el_nativo(pagina, `espera 1\nclic ${a.x} ${a.y}\nespera 3\n`, 'a tap after a cancel and a two-finger touch');
  await pagina.context().close();
});

test('the loupe shows the aim, beside the finger and whole on the screen, even at the corners', async () => {
  const { pagina, toca } = await un_juego_tactil();
  const pantalla = await pagina.evaluate(() => [document.documentElement.clientWidth, document.documentElement.clientHeight]);
  for (const [x, y] of [[0, 0], [639, 0], [0, 479], [639, 479], [320, 240]]) {
    const p = await G.punto_de_pagina(pagina, x, y);
    await toca('touchStart', [p]);
    const l = await caja(pagina, 'lupa');
    assert.ok(l, `no loupe at (${x}, ${y})`);
    assert.ok(l.x >= 0 && l.y >= 0 && l.x + l.width <= pantalla[0] && l.y + l.height <= pantalla[1],
      `the loupe at (${x}, ${y}) is off the screen: ${JSON.stringify(l)}`);
    const tapa = p.x >= l.x && p.x < l.x + l.width && p.y >= l.y && p.y < l.y + l.height;
    assert.ok(!tapa, `the loupe at (${x}, ${y}) is under the finger`);
    // The aimed pixel is in its middle, ringed, at its own colour.
    const lupa = await pagina.evaluate(() => {
      const c = document.getElementById('lupa'), d = c.getContext('2d').getImageData(c.width >> 1, c.height >> 1, 1, 1).data;
      return (d[0] << 16) | (d[1] << 8) | d[2];
    });
    assert.equal(lupa, G.PALETA[G.indice_en(await G.lee_lienzo(pagina), x, y)], `the loupe's middle at (${x}, ${y})`);
    await toca('touchMove', [{ x: p.x + 200, y: -5 }]);
    await toca('touchEnd', []);
  }
  await pagina.context().close();
});

test('at the prompt a lift sends nothing and no loupe shows; neither does one after the end', async () => {
  const pagina = await abre();
  const toca = await dedos(pagina);
  await pagina.clock.runFor(500);
  const p = await G.punto_de_pagina(pagina, 250, 270);
  await toca('touchStart', [p]);
  assert.ok(await pagina.locator('#lupa').isHidden(), 'a loupe at the prompt');
  await toca('touchEnd', []);
  await pagina.touchscreen.tap(p.x, p.y);
  await pagina.clock.runFor(500);
  assert.doesNotMatch(await grabacion(pagina), /^(pulsa|suelta|raton)\b/m, 'the prompt heard the finger');
  await pagina.keyboard.press('Escape');
  await pagina.clock.runFor(500);
  await pagina.waitForFunction(() => document.documentElement.dataset.programa === 'terminado');
  await toca('touchStart', [p]);
  assert.ok(await pagina.locator('#lupa').isHidden(), 'a loupe after the end');
  await toca('touchEnd', []);
  await pagina.context().close();
});

// --- The pinch -----------------------------------------------------------------

// Two fingers from d0 apart to d1 apart, about a midpoint, in steps.
async function pellizca(toca, medio, d0, d1, { pasos = 6, hasta = medio } = {}) {
  const en = (d, m) => [{ x: m.x - d / 2, y: m.y, id: 0 }, { x: m.x + d / 2, y: m.y, id: 1 }];
  await toca('touchStart', [en(d0, medio)[0]]);
  await toca('touchStart', en(d0, medio));
  for (let i = 1; i <= pasos; i++) {
    const m = { x: medio.x + (hasta.x - medio.x) * i / pasos, y: medio.y + (hasta.y - medio.y) * i / pasos };
    await toca('touchMove', en(d0 + (d1 - d0) * i / pasos, m));
  }
  const final = en(d1, hasta);
  await toca('touchEnd', [final[0]]);
  await toca('touchEnd', []);
}

test('two fingers zoom to cells of 48 CSS pixels and more, never click, and a tap on the zoomed picture clicks its group', async () => {
  const { pagina, toca, a } = await un_juego_tactil();
  const antes = await caja(pagina, 'pantalla');
  const pa = await G.punto_de_pagina(pagina, a.x, a.y);
  // Zoomed, the view is as sharp as at any other size.
  await pellizca(toca, pa, 100, 180);
  const z = await caja(pagina, 'pantalla');
  assert.ok(z.width > antes.width && z.width < 2 * antes.width, `a pinch of 1.8 gave ${z.width} from ${antes.width}`);
  const m = await mira_la_vista(pagina, 3);
  assert.ok(m.maxima <= 1, `zoomed: ${m.fuera} pixels off -scale by up to ${m.maxima}, the first at ${JSON.stringify(m.primero)}`);
  await pellizca(toca, pa, 40, 400);
  await pellizca(toca, { x: 300, y: 200 }, 40, 400);
  await pagina.clock.runFor(3000);
  await como_el_nativo(pagina, 'espera 3\n', 'a pinch clicked');
  const r = await caja(pagina, 'pantalla');
  assert.ok(r.width / G.ANCHO * 20 >= 48, `cells of ${r.width / G.ANCHO * 20} CSS pixels`);
  // Within the free area, which it fills: no gap at any edge.
  const area = await caja(pagina, 'escena');
  assert.ok(r.x <= area.x && r.y <= area.y && r.x + r.width >= area.x + area.width && r.y + r.height >= area.y + area.height,
    `a gap: ${JSON.stringify(r)} in ${JSON.stringify(area)}`);
  const teclas = await caja(pagina, 'teclas');
  const v = await caja(pagina, 'vista');
  assert.ok(v.x + v.width <= teclas.x + 0.01, 'the zoomed picture goes under the keys');

  // A group in sight, under a tap.
  const en_vista = ([i, j]) => {
    const c = centro([i, j]);
    const x = r.x + (c.x + 0.5) * r.width / G.ANCHO, y = r.y + (c.y + 0.5) * r.height / G.ALTO;
    return x > v.x + 10 && x < v.x + v.width - 10 && y > v.y + 10 && y < v.y + v.height - 10;
  };
  const g = grupos(await G.lee_lienzo(pagina)).find(g => g.some(en_vista));
  const c = centro(g.find(en_vista));
  const pc = await G.punto_de_pagina(pagina, c.x, c.y);
  await pagina.touchscreen.tap(pc.x, pc.y);
  await pagina.clock.runFor(3000);
  await como_el_nativo(pagina, `espera 3\nclic ${c.x} ${c.y}\nespera 3\n`, 'a tap on the zoomed picture');

  // Pinching back snaps to the fit.
  await pellizca(toca, { x: 300, y: 200 }, 400, 20);
  assert.deepEqual(await caja(pagina, 'pantalla'), antes, 'pinched back');
  assert.ok(await pagina.locator('#esquina').isVisible());
  assert.deepEqual(pagina.errores, []);
  await pagina.context().close();
});

test('a rotation, a change of size mode and the end bring the zoom back to the mode\'s size', async () => {
  const { pagina, toca } = await un_juego_tactil();
  const ajustada = await caja(pagina, 'pantalla');
  const zoom = async () => {
    await pellizca(toca, { x: 300, y: 200 }, 40, 300);
    assert.notDeepEqual(await caja(pagina, 'pantalla'), ajustada, 'no zoom');
  };
  // On the bar beside the picture a pinch is the page's, not the game's:
  // the picture keeps its size, and the page cancels none of its touches;
  // a double tap zooms nothing.
  await pagina.evaluate(() => {
    window.cancelados = 0;
    addEventListener('touchmove', e => { window.cancelados += e.defaultPrevented; });
  });
  await pellizca(toca, { x: 60, y: 200 }, 20, 110);
  assert.deepEqual(await caja(pagina, 'pantalla'), ajustada, 'a pinch on the bar zoomed the picture');
  assert.equal(await pagina.evaluate(() => window.cancelados), 0, 'the page cancelled a pinch on the bar');
  for (let i = 0; i < 2; i++) await pagina.touchscreen.tap(60, 300);
  assert.equal(await pagina.evaluate(() => visualViewport.scale), 1, 'the page zoomed');
  await pagina.setViewportSize({ width: 390, height: 844 });
  await pagina.waitForFunction(() => document.getElementById('pantalla').getBoundingClientRect().width < 391, null, { polling: 20 });
  const girada = await caja(pagina, 'pantalla');
  assert.ok(Math.abs(girada.width - 389.33) < 0.01, `rotated: ${girada.width}`);
  assert.ok(await pagina.locator('#gire').isVisible(), 'no hint in portrait');
  const gire = await caja(pagina, 'gire');
  assert.ok(gire.y >= girada.y + girada.height, 'the hint is over the picture');
  await pagina.setViewportSize(TELEFONO);
  await pagina.waitForFunction(() => document.getElementById('pantalla').getBoundingClientRect().width > 500, null, { polling: 20 });
  assert.deepEqual(await caja(pagina, 'pantalla'), ajustada);
  assert.ok(await pagina.locator('#gire').isHidden(), 'the hint stays in landscape');

  await zoom();
  await pagina.evaluate(() => window.colorines_prueba.escala('auto'));
  assert.deepEqual(await caja(pagina, 'pantalla'), ajustada, 'after the mode was set');

  await zoom();
  await pagina.getByRole('button', { name: 'Esc: salir', exact: true }).tap();
  await pagina.clock.runFor(500);
  await pagina.waitForFunction(() => document.documentElement.dataset.programa === 'terminado');
  assert.deepEqual(await caja(pagina, 'pantalla'), ajustada, 'at the end');
  // The end's picture stays at the mode's size: no zoom, no aim. The
  // fingers go down on the picture, clear of the end's panel, which is the
  // page's as the bars are.
  await pellizca(toca, { x: 220, y: 320 }, 40, 200);
  assert.deepEqual(await caja(pagina, 'pantalla'), ajustada, 'zoomed after the end');
  await pagina.getByRole('button', { name: 'Volver a empezar' }).tap();
  await pagina.waitForFunction(() => document.documentElement.dataset.programa === 'en-marcha');
  assert.deepEqual(await caja(pagina, 'pantalla'), ajustada, 'at «Volver a empezar»');
  await pagina.context().close();
});

// --- The recording ---------------------------------------------------------------

// The runner's replay of a recording, traced: its status and its pictures'
// checksums.
const repite = texto => G.ejecuta(guion_bin, texto);

// The loupe, the zoom and the scaling repaint from the last picture and
// present nothing; the aim's lift is a press and a release at the polls
// that met them: the runner replays the session to the page's pictures.
test('a game played by touch, with the loupe and a pinch, replays in the runner to the page\'s very pictures', async () => {
  const { pagina, toca, a, b } = await un_juego_tactil();
  const pa = await G.punto_de_pagina(pagina, a.x, a.y), pb = await G.punto_de_pagina(pagina, b.x, b.y);
  await toca('touchStart', [pa]);
  for (let i = 1; i <= 6; i++) {
    await toca('touchMove', [{ x: pa.x + (pb.x - pa.x) * i / 6, y: pa.y + (pb.y - pa.y) * i / 6 }]);
    await pagina.clock.runFor(50);
  }
  await toca('touchEnd', []);
  await pagina.clock.runFor(2000);
  await pellizca(toca, { x: 300, y: 200 }, 60, 240);
  await pagina.clock.runFor(500);
  await pagina.touchscreen.tap(300, 200);
  await pagina.clock.runFor(2000);
  await pellizca(toca, { x: 300, y: 200 }, 240, 20);
  await pagina.clock.runFor(500);
  await pagina.getByRole('button', { name: 'Esc: salir', exact: true }).tap();
  await pagina.clock.runFor(500);
  await pagina.waitForFunction(() => document.documentElement.dataset.programa === 'terminado', null, { polling: 20 });
  const texto = await grabacion(pagina);
  assert.match(texto, /^pulsa$/m);
  const vistas = await pagina.evaluate(() => window.colorines_prueba.sumas());
  const r = repite(texto);
  assert.equal(r.estado, 0);
  assert.ok(vistas.length > 5, `only ${vistas.length} pictures`);
  assert.deepEqual(r.sumas, vistas, 'the replay presented other pictures than the page');
  await pagina.context().close();
});

// --- The controls around the picture -----------------------------------------------

test('the corner controls sit beside or above the picture, 24 CSS pixels high and 44 on a touch screen; a strip where no bar holds them', async () => {
  const casos = [
    { viewport: { width: 1366, height: 768 }, dpr: 1, toque: false, alto: 24 },
    { viewport: { width: 1920, height: 1080 }, dpr: 1, toque: false, alto: 24 },
    // 4:3: the picture fills the page, and the controls take a strip.
    { viewport: { width: 1024, height: 768 }, dpr: 1, toque: false, alto: 24, imagen: { x: 22, y: 32, width: 980, height: 735 } },
    { viewport: TELEFONO, dpr: 3, toque: true, alto: 44 },
    { viewport: { width: 390, height: 844 }, dpr: 3, toque: true, alto: 44 },
    { viewport: { width: 1024, height: 768 }, dpr: 2, toque: true, alto: 44 },
  ];
  for (const caso of casos) {
    const como = `${caso.viewport.width} x ${caso.viewport.height} at ${caso.dpr}${caso.toque ? ', touch' : ''}`;
    const pagina = await abre(caso);
    const r = await caja(pagina, 'pantalla');
    if (caso.imagen) assert.deepEqual(r, caso.imagen, como);
    const controles = await pagina.locator('#esquina > :not([hidden])').all();
    assert.ok(controles.length >= 2, como);
    for (const c of controles) {
      const k = await c.boundingBox();
      assert.ok(k.height >= caso.alto, `${como}: ${await c.textContent()} is ${k.height} high`);
      const solapan = k.x < r.x + r.width && r.x < k.x + k.width && k.y < r.y + r.height && r.y < k.y + k.height;
      assert.ok(!solapan, `${como}: ${await c.textContent()} covers the picture`);
      assert.ok(await c.evaluate(e => e.scrollWidth <= e.clientWidth + 1), `${como}: ${await c.textContent()} spills out of its box`);
      assert.ok(k.x >= 0 && k.y >= 0 && k.x + k.width <= caso.viewport.width && k.y + k.height <= caso.viewport.height, `${como}: off the page`);
    }
    await pagina.context().close();
  }
});

test('the fullscreen button shows only where the page can go fullscreen', async () => {
  for (const puede of [true, false]) {
    const sin = () => Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => false });
    const pagina = (await motor.abre(servidor.direccion, { ancho: 1280, alto: 720, antes: puede ? null : sin })).pagina;
    await pagina.waitForFunction(() => document.documentElement.dataset.programa === 'en-marcha', null, { polling: 20 });
    await con_la_esquina(pagina);
    assert.equal(await pagina.getByRole('button', { name: 'Pantalla completa' }).isVisible(), puede);
    await pagina.context().close();
  }
});
