// While fingers zoom, pan or the phone turns, the page may show its picture
// scaled by the browser; once the gesture is over, the picture the player
// sees is sharp again by the next frame, at the size the shared table gives
// for the free area (or at the zoom's size): ImageMagick's -scale of the
// game's own picture (nearest neighbour to the next whole scale, then an
// area reduction), within 1 a channel.
//   node --test tests/web/nitidez.mjs SITIO
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { lanza_motor } from './motores.mjs';
import { sirve } from './navegador.mjs';
import { lee_png } from './png.mjs';
import { tabla_de_tamanos } from './tabla.mjs';

const sitio = resolve(process.argv[2] || 'build-web/sitio');
const DPR = 3;
let motor, servidor;

before(async () => {
  servidor = await sirve(sitio);
  motor = await lanza_motor('chromium', { dpr: DPR });
});

after(async () => {
  await motor?.cierra();
  await servidor?.para();
});

// What the page may put over the picture.
const ENCIMA = '#esquina, #marcador, #lupa, #gire, #fin, #ajustes, #pista, #nota, #aviso';

const en_dispositivo = r => ({ x: Math.round(r.x * DPR), y: Math.round(r.y * DPR), ancho: Math.round(r.width * DPR), alto: Math.round(r.height * DPR) });

function comun(a, b) {
  const x = Math.max(a.x, b.x), y = Math.max(a.y, b.y);
  return { x, y, ancho: Math.min(a.x + a.ancho, b.x + b.ancho) - x, alto: Math.min(a.y + a.alto, b.y + b.alto) - y };
}

// Where the picture and its sharp view are, in device pixels; the free
// area; whether the view shows.
const cajas = pagina => pagina.evaluate(() => {
  const caja = id => { const r = document.getElementById(id).getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height }; };
  const v = document.getElementById('vista');
  return { pantalla: caja('pantalla'), vista: caja('vista'), escena: caja('escena'), muestra: !v.hidden && getComputedStyle(v).visibility === 'visible' };
});

// The next frame, once the events before it are handled.
const un_fotograma = pagina => pagina.evaluate(() => new Promise(r => requestAnimationFrame(() => r())));

// The sharp view is drawn again in bands, a task a frame: up to 6 frames
// for it to show whole.
async function hasta_verla(pagina) {
  for (let i = 0; i < 6 && !(await cajas(pagina)).muestra; i++) await un_fotograma(pagina);
}

// The screenshot of the view's part against -scale of the game's picture
// to the shown size: the largest difference in a channel, how many device
// pixels are off by more than 1.
async function mira(pagina) {
  const c = await cajas(pagina);
  assert.ok(c.muestra, 'the sharp view is not shown');
  // The view's canvas may span more than the picture, clipped to it.
  const imagen = en_dispositivo(c.pantalla), zona = comun(imagen, en_dispositivo(c.vista));
  const carpeta = mkdtempSync(join(tmpdir(), 'colorines-nitidez-'));
  try {
    // Only the picture: the controls and notes that may lie over it are
    // left out of the screenshot.
    const pon = (oculto) => pagina.evaluate(([s, oculto]) => {
      for (const e of document.querySelectorAll(s)) e.style.setProperty('visibility', oculto ? 'hidden' : '', oculto ? 'important' : '');
    }, [ENCIMA, oculto]);
    const del_juego = () => pagina.evaluate(() => document.getElementById('pantalla').toDataURL('image/png'));
    // The game's picture the same before and after the screenshot: no
    // present came between (the dial moves on).
    await pon(true);
    let png, captura;
    for (let vez = 0; vez < 5; vez++) {
      png = await del_juego();
      captura = await pagina.screenshot({ scale: 'device' });
      if (await del_juego() === png) break;
    }
    await pon(false);
    writeFileSync(join(carpeta, 'p.png'), Buffer.from(png.split(',')[1], 'base64'));
    execFileSync('convert', [join(carpeta, 'p.png'), '-scale', `${Math.ceil(imagen.ancho / 640) * 100}%`,
      '-scale', `${imagen.ancho}x${imagen.alto}!`, '-crop', `${zona.ancho}x${zona.alto}+${zona.x - imagen.x}+${zona.y - imagen.y}`,
      '+repage', '-strip', 'PNG24:' + join(carpeta, 'e.png')]);
    const esperada = lee_png(readFileSync(join(carpeta, 'e.png')));
    const vista = lee_png(captura);
    let maxima = 0, fuera = 0;
    for (let y = 0; y < zona.alto; y++) {
      for (let x = 0; x < zona.ancho; x++) {
        const a = esperada.rgb(x, y), b = vista.rgb(zona.x + x, zona.y + y);
        const d = Math.max(...[16, 8, 0].map(s => Math.abs((a >> s & 255) - (b >> s & 255))));
        if (d > 1) fuera++;
        maxima = Math.max(maxima, d);
      }
    }
    return { maxima, fuera, imagen };
  } finally {
    rmSync(carpeta, { recursive: true, force: true });
  }
}

// The picture's place by the shared table, for the free area the page has.
function segun_la_tabla(escena) {
  const W = Math.round(escena.width * DPR), H = Math.round(escena.height * DPR);
  const fila = tabla_de_tamanos().find(f => f.W === W && f.H === H && f.r === DPR && f.modo === 'auto');
  assert.ok(fila, `no row for ${W} x ${H} at ${DPR} in tests/datos/tamanos.txt`);
  return { x: fila.esperado.x + Math.round(escena.x * DPR), y: fila.esperado.y + Math.round(escena.y * DPR), ancho: fila.esperado.ancho, alto: fila.esperado.alto };
}

async function toca(cdp, tipo, puntos) {
  await cdp.send('Input.dispatchTouchEvent', { type: tipo, touchPoints: puntos.map(p => ({ x: p.x, y: p.y, id: p.id })) });
}

// Two fingers from d0 to d1 apart about a midpoint that moves by (dx, dy);
// what the view showed at the last step, before the fingers lift.
async function dos_dedos(pagina, cdp, m, d0, d1, dx = 0, dy = 0) {
  const en = (s) => {
    const d = d0 + (d1 - d0) * s, x = m.x + dx * s, y = m.y + dy * s;
    return [{ x: x - d / 2, y, id: 1 }, { x: x + d / 2, y, id: 2 }];
  };
  await toca(cdp, 'touchStart', [en(0)[0]]);
  await toca(cdp, 'touchStart', en(0));
  for (let i = 1; i <= 10; i++) await toca(cdp, 'touchMove', en(i / 10));
  await un_fotograma(pagina);
  const durante = await cajas(pagina);
  await toca(cdp, 'touchEnd', [en(1)[0]]);
  await toca(cdp, 'touchEnd', []);
  await un_fotograma(pagina);
  await hasta_verla(pagina);
  return durante;
}

test('after a pinch, a pan and a turn of the phone the picture is sharp again within a few frames, at the table\'s size', async () => {
  const p = await motor.abre(servidor.direccion + '?prueba', { ancho: 844, alto: 390 });
  const pagina = p.pagina;
  try {
    const cdp = await pagina.context().newCDPSession(pagina);
    await p.en_marcha();
    await pagina.locator('#esquina').waitFor({ timeout: 5000 });
    // A first touch brings the on-screen keys, which take their side of
    // the page; then a game dealt.
    await toca(cdp, 'touchStart', [{ x: 2, y: 2, id: 1 }]);
    await toca(cdp, 'touchEnd', []);
    await p.tecla('S');
    await pagina.waitForTimeout(500);
    const c = await cajas(pagina);
    assert.deepEqual(en_dispositivo(c.pantalla), segun_la_tabla(c.escena), 'before any gesture');
    const medio = { x: c.pantalla.x + c.pantalla.width / 2, y: c.pantalla.y + c.pantalla.height / 2 };

    // Zoomed: the view follows the fingers by the compositor, then is sharp
    // at the zoom's size.
    const durante = await dos_dedos(pagina, cdp, medio, 80, 200);
    assert.ok(!durante.muestra, 'the sharp view was drawn at every step of the pinch');
    let m = await mira(pagina);
    assert.ok(m.imagen.ancho > c.pantalla.width * DPR, 'the pinch did not zoom');
    assert.ok(m.maxima <= 1, `after the pinch: ${m.fuera} device pixels off by up to ${m.maxima}`);

    // Panned, still zoomed.
    await dos_dedos(pagina, cdp, medio, 150, 150, -120, -30);
    m = await mira(pagina);
    assert.ok(m.maxima <= 1, `after the pan: ${m.fuera} device pixels off by up to ${m.maxima}`);

    // Pinched back under the mode's size: the table's picture.
    await dos_dedos(pagina, cdp, medio, 300, 60);
    m = await mira(pagina);
    assert.deepEqual(m.imagen, segun_la_tabla((await cajas(pagina)).escena), 'pinched back');
    assert.ok(m.maxima <= 1, `pinched back: ${m.fuera} device pixels off by up to ${m.maxima}`);

    // The phone turned, and back.
    for (const [ancho, alto] of [[390, 844], [844, 390]]) {
      await pagina.setViewportSize({ width: ancho, height: alto });
      await un_fotograma(pagina);
      await hasta_verla(pagina);
      m = await mira(pagina);
      assert.deepEqual(m.imagen, segun_la_tabla((await cajas(pagina)).escena), `turned to ${ancho} x ${alto}`);
      assert.ok(m.maxima <= 1, `turned to ${ancho} x ${alto}: ${m.fuera} device pixels off by up to ${m.maxima}`);
    }
  } finally {
    await p.cierra();
  }
});
