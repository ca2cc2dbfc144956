// The site as a browser and a host take it: two copies of it on one host,
// what an address shows offline, the page's zoom, what the manifest and the
// page tell a browser, and the controls beside the picture. Each engine is
// driven through motores.mjs; the engines run side by side.
//   node tests/web/sitio.mjs SITIO
// COLORINES_MOTORES=firefox,webkit runs only those.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { lanza_motor, lanza_motores, MOTORES } from './motores.mjs';
import { sirve } from './navegador.mjs';
import { lee_png } from './png.mjs';
import { reparte } from './tablero.mjs';

const [sitio] = process.argv.slice(2).map(a => resolve(a));
if (!sitio) {
  console.error('uso: sitio.mjs SITIO');
  process.exit(2);
}
const elegidos = process.env.COLORINES_MOTORES ? process.env.COLORINES_MOTORES.split(',') : MOTORES;
const espera_ms = ms => new Promise(r => setTimeout(r, ms));

// The site, served once for the tests that need no copy of their own.
let servidor;
before(async () => { servidor = await sirve(sitio); });
after(async () => { await servidor?.para(); });

// One engine for a test, closed whatever happens.
async function con_motor(nombre, opciones, fn) {
  const motor = await lanza_motor(nombre, opciones);
  try {
    await fn(motor);
  } finally {
    await motor.cierra();
  }
}

// The same steps in every chosen engine at once.
const en_cada_motor = (fn, opciones = {}) =>
  Promise.all(elegidos.map(nombre => con_motor(nombre, opciones, fn)));

// Polls fn in the page across navigations, which a plain poll would take
// for an error.
async function espera_en(p, fn, arg, que) {
  const hasta = Date.now() + 15000;
  for (;;) {
    const v = await p.evalua(fn, arg).catch(() => null);
    if (v) return v;
    if (Date.now() > hasta) throw new Error(`${p.motor}: still waiting for ${que}`);
    await espera_ms(50);
  }
}

const pintada = () => {
  const d = document.getElementById('pantalla')?.getContext('2d').getImageData(0, 0, 640, 480).data;
  if (!d || document.documentElement.dataset.programa !== 'en-marcha') return false;
  for (let i = 0; i < d.length; i += 4) if (d[i] | d[i + 1] | d[i + 2]) return true;
  return false;
};

const en_control = () => navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller);

// --- Two copies on one host, and what an address shows offline ---------------

test('two copies of the site on one host each play offline; offline an address gets its own file, else a page that says so', async () => {
  const raiz = mkdtempSync(join(tmpdir(), 'colorines-dos-sitios-'));
  let copias = null;
  try {
    // A stable copy and a test copy of another build.
    cpSync(sitio, join(raiz, 'estable'), { recursive: true });
    cpSync(sitio, join(raiz, 'prueba'), { recursive: true });
    const id = readFileSync(join(sitio, 'construccion.txt'), 'utf8').trim();
    const otro = id.split('').reverse().join('');
    for (const f of ['index.html', 'sw.js']) {
      const ruta = join(raiz, 'prueba', f);
      writeFileSync(ruta, readFileSync(ruta, 'utf8').replaceAll(id, otro));
    }
    copias = await sirve(raiz);
    const base = copias.direccion;
    const licencia = readFileSync(join(sitio, 'LICENCIA.txt'), 'utf8').split('\n')[0];

    // Every engine visits both copies, the stable one first; then the host
    // goes away.
    const motores = await lanza_motores(elegidos);
    try {
      const pestanas = await Promise.all(motores.map(async motor => {
        const p = await motor.abre(base + 'estable/', { trabajador: true });
        await espera_en(p, en_control, null, 'the stable copy\'s worker');
        await p.ve_a(base + 'prueba/');
        await espera_en(p, en_control, null, 'the test copy\'s worker');
        await espera_en(p, pintada, null, 'the test copy\'s picture');
        return p;
      }));
      await copias.para();
      copias = null;

      await Promise.all(pestanas.map(async p => {
        for (const copia of ['estable', 'prueba']) {
          await p.ve_a(`${base}${copia}/?desde=lanzador`);
          await espera_en(p, pintada, null, `the ${copia} copy offline`);
          assert.equal(await p.evalua(() => document.documentElement.dataset.construccion),
            copia === 'estable' ? id : otro, `${p.motor}: the ${copia} copy runs another build`);
        }
        await p.ve_a(base + 'estable/LICENCIA.txt');
        const texto = await espera_en(p, () => document.body && document.body.textContent, null, 'the licence');
        assert.ok(texto.startsWith(licencia), `${p.motor}: offline, the licence's address shows ${texto.slice(0, 80)}`);

        await p.ve_a(base + 'estable/no/hay/tal.html');
        const pagina = await espera_en(p, () => document.body && {
          lengua: document.documentElement.lang,
          titulo: document.querySelector('h1')?.textContent,
          enlace: document.querySelector('a')?.href,
        }, null, 'the offline page');
        assert.deepEqual(pagina, { lengua: 'es', titulo: 'Sin conexión', enlace: base + 'estable/' },
          `${p.motor}: the offline page`);
      }));
    } finally {
      await Promise.all(motores.map(m => m.cierra()));
    }
  } finally {
    await copias?.para();
    rmSync(raiz, { recursive: true, force: true });
  }
});

// --- What the page and the manifest tell a browser -------------------------------

test('the manifest describes the game and has a maskable icon inside its safe zone; the page names its theme colour and describes itself', async () => {
  const manifiesto = JSON.parse(readFileSync(join(sitio, 'manifest.webmanifest'), 'utf8'));
  assert.match(manifiesto.description, /^Un rompecabezas de casillas de colores/);
  const enmascarables = manifiesto.icons.filter(i => (i.purpose || 'any').split(' ').includes('maskable'));
  assert.equal(enmascarables.length, 1);
  const [icono] = enmascarables;
  const ruta = join(sitio, icono.src);
  const png = lee_png(readFileSync(ruta));
  assert.equal(icono.sizes, `${png.ancho}x${png.alto}`);
  // Opaque to the edges, the theme's black outside the circle of four
  // fifths of its side, and the cells' colours inside it.
  assert.equal(execFileSync('identify', ['-format', '%[opaque]', ruta], { encoding: 'utf8' }).toLowerCase(), 'true');
  const medio = png.ancho / 2, radio = 0.4 * png.ancho;
  const colores = new Set();
  let fuera = 0;
  for (let y = 0; y < png.alto; y++) {
    for (let x = 0; x < png.ancho; x++) {
      const dentro = Math.hypot(x + 0.5 - medio, y + 0.5 - medio) <= radio;
      if (dentro) colores.add(png.rgb(x, y));
      else fuera += png.rgb(x, y) !== 0;
    }
  }
  assert.equal(fuera, 0, 'the icon draws outside its safe zone');
  for (const c of [0xFFFF55, 0xAA0000, 0x0000AA, 0x00AA00, 0xAA00AA])
    assert.ok(colores.has(c), `no ${c.toString(16)} cell in the icon`);

  const html = readFileSync(join(sitio, 'index.html'), 'utf8');
  const meta = nombre => html.match(new RegExp(`<meta name="${nombre}" content="([^"]*)">`))?.[1];
  assert.equal(meta('theme-color'), manifiesto.theme_color);
  assert.match(meta('description'), /rompecabezas de casillas de colores/);
  // The page may be zoomed, as any page.
  assert.doesNotMatch(meta('viewport'), /maximum-scale|user-scalable/);
});

test('the scene is the page\'s main part, with a heading a screen reader can jump to', async () => {
  await en_cada_motor(async motor => {
    const p = await motor.abre(servidor.direccion);
    await p.en_marcha();
    const r = await p.evalua(() => {
      const main = document.querySelectorAll('main');
      const h1 = document.querySelector('main h1');
      return {
        principales: main.length,
        escena: !!document.querySelector('main #escena #pantalla'),
        titulo: h1 && h1.textContent,
        primer_titulo: document.querySelector('h1, h2, h3, h4, h5, h6') === h1,
      };
    });
    assert.deepEqual(r, { principales: 1, escena: true, titulo: 'Colorines', primer_titulo: true }, p.motor);
    await p.cierra();
  });
});

// --- The controls beside the picture ---------------------------------------------

// Each corner control's words on one line, inside its box; and the licence
// looks like a link, not like the buttons beside it.
function esquina_en_la_pagina() {
  const lineas = e => {
    const r = document.createRange();
    r.selectNodeContents(e);
    return new Set([...r.getClientRects()].filter(c => c.width > 0).map(c => Math.round(c.top))).size;
  };
  const controles = [...document.querySelectorAll('#esquina > :not([hidden])')];
  const como = e => {
    const s = getComputedStyle(e);
    return { fondo: s.backgroundColor, borde: s.borderTopColor, subrayado: s.textDecorationLine };
  };
  const enlace = document.querySelector('#esquina a');
  const boton = document.querySelector('#esquina button:not([hidden])');
  const imagen = document.getElementById('pantalla').getBoundingClientRect();
  const esquina = document.getElementById('esquina').getBoundingClientRect();
  return {
    donde: esquina.left >= imagen.right ? 'al lado' : esquina.bottom <= imagen.top ? 'encima' : 'sobre la imagen',
    partidas: controles.filter(e => lineas(e) !== 1 || e.scrollWidth > e.clientWidth + 1).map(e => e.textContent),
    enlace: como(enlace),
    boton: como(boton),
  };
}

// Beside the picture where the bar holds the words on one line; in a strip
// above it where it does not (120 CSS pixels at 1440 x 900, ratio 2).
test('the corner\'s labels never wrap, and the licence reads as a link', async () => {
  const casos = [
    { ancho: 1280, alto: 720, dpr: 1, donde: 'al lado' },
    { ancho: 1440, alto: 900, dpr: 2, donde: 'encima' },
    { ancho: 1366, alto: 768, dpr: 1, donde: 'al lado' },
  ];
  // WebKit's ratio is its whole browser's: one browser a ratio.
  const lanzamientos = elegidos.flatMap(nombre => nombre === 'webkit'
    ? [...new Set(casos.map(c => c.dpr))].map(dpr => ({ nombre, dpr, casos: casos.filter(c => c.dpr === dpr) }))
    : [{ nombre, dpr: 1, casos }]);
  await Promise.all(lanzamientos.map(l => con_motor(l.nombre, { dpr: l.dpr }, async motor => {
    for (const c of l.casos) {
      const como = `${motor.nombre} at ${c.ancho}x${c.alto}, ratio ${c.dpr}`;
      const p = await motor.abre(servidor.direccion, { ancho: c.ancho, alto: c.alto, dpr: c.dpr });
      await p.en_marcha();
      await p.espera_a(() => !document.getElementById('esquina').hidden, null, { que: 'the corner' });
      const r = await p.evalua(esquina_en_la_pagina);
      assert.deepEqual(r.partidas, [], `${como}: these labels wrap or spill`);
      assert.equal(r.donde, c.donde, `${como}: the corner's place`);
      assert.equal(r.enlace.fondo, 'rgba(0, 0, 0, 0)', `${como}: the link has a button's background`);
      assert.equal(r.enlace.borde, 'rgba(0, 0, 0, 0)', `${como}: the link has a button's border`);
      assert.match(r.enlace.subrayado, /underline/, `${como}: the link is not underlined`);
      assert.notEqual(r.boton.fondo, r.enlace.fondo, `${como}: the buttons look like the link`);
      await p.cierra();
    }
  })));
});

test('in portrait on a touch screen the hint asks to turn the screen, a phone\'s or a tablet\'s', async () => {
  await con_motor('chromium', {}, async motor => {
    for (const [ancho, alto] of [[390, 844], [820, 1180]]) {
      const p = await motor.abre(servidor.direccion, { ancho, alto, dpr: 2, tactil: true });
      await p.en_marcha();
      const texto = await p.espera_a(() => {
        const g = document.getElementById('gire');
        return !g.hidden && g.getBoundingClientRect().height > 0 && g.textContent;
      }, null, { que: 'the hint' });
      assert.equal(texto, 'Gire la pantalla para ver el juego más grande', `${ancho}x${alto}`);
      await p.cierra();
    }
  });
});

// --- Zoom ------------------------------------------------------------------------

test('only the picture, the loupe and the on-screen keys keep a finger for the game', async () => {
  await con_motor('chromium', {}, async motor => {
    const p = await motor.abre(servidor.direccion, { ancho: 844, alto: 390, dpr: 3, tactil: true });
    await p.en_marcha();
    const r = await p.evalua(() => Object.fromEntries(
      ['html', 'body', 'main', '#escena', '#pantalla', '#lupa', '#teclas', '#teclas button', '#esquina', '#esquina button', '#gire']
        .map(s => [s, getComputedStyle(document.querySelector(s)).touchAction])));
    assert.deepEqual(r, {
      html: 'auto', body: 'auto', main: 'auto', '#escena': 'auto', '#pantalla': 'none', '#lupa': 'none',
      '#teclas': 'none', '#teclas button': 'none', '#esquina': 'auto', '#esquina button': 'auto', '#gire': 'auto',
    });
    await p.cierra();
  });
});

// Runs in the page: whether the page lets the browser have a Ctrl chord of
// the wheel or of + (the browser zooms on them), off the picture and on it.
function zoom_del_navegador() {
  const deja = (blanco, ev) => blanco.dispatchEvent(ev);
  const rueda = () => new WheelEvent('wheel', { ctrlKey: true, deltaY: -100, bubbles: true, cancelable: true });
  const mas = () => new KeyboardEvent('keydown', { key: '+', code: 'Equal', ctrlKey: true, bubbles: true, cancelable: true });
  const barra = document.getElementById('escena'), imagen = document.getElementById('pantalla');
  return { rueda_fuera: deja(barra, rueda()), rueda_en_la_imagen: deja(imagen, rueda()), mas: deja(document.body, mas()) };
}

test('off the picture a pinch zooms the page, and Ctrl with the wheel or + are the browser\'s, in every engine', async () => {
  await en_cada_motor(async motor => {
    const p = await motor.abre(servidor.direccion, { ancho: 1280, alto: 720 });
    await p.en_marcha();
    assert.deepEqual(await p.evalua(zoom_del_navegador), { rueda_fuera: true, rueda_en_la_imagen: true, mas: true }, p.motor);
    if (motor.nombre === 'chromium') {
      // A two-finger pinch of a touchpad, as Chromium makes it, on the
      // bar beside the picture.
      const cdp = await p.pagina.context().newCDPSession(p.pagina);
      await cdp.send('Input.synthesizePinchGesture', { x: 60, y: 360, scaleFactor: 2, relativeSpeed: 2000 });
      const escala = await p.espera_a(() => visualViewport.scale > 1.5 && visualViewport.scale, null,
        { limite: 5000, que: 'the page zoomed' });
      assert.ok(escala > 1, `the page's scale is ${escala}`);
    }
    await p.cierra();
  });
});

// --- «Ajustes» ---------------------------------------------------------------

// Runs in the page: what the open panel covers of the page's controls and
// hints, and how many of the game's text pixels (the picture's lit pixels
// off the board, whose cells are 20 pixels from (100, 100), 25 x 15).
function lo_que_tapa_el_panel() {
  const r = document.getElementById('ajustes').getBoundingClientRect();
  const solapa = o => r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom;
  const estorbos = ['esquina', 'teclas', 'gire', 'pista'].filter(id => {
    const e = document.getElementById(id);
    const o = e.getBoundingClientRect();
    return !e.hidden && o.width > 0 && solapa(o);
  });
  const lienzo = document.getElementById('pantalla'), c = lienzo.getBoundingClientRect();
  const d = lienzo.getContext('2d').getImageData(0, 0, 640, 480).data;
  let textos = 0;
  for (let y = 0; y < 480; y++) {
    for (let x = 0; x < 640; x++) {
      if (x >= 100 && x < 600 && y >= 100 && y < 400) continue;
      const k = (y * 640 + x) * 4;
      if (!(d[k] | d[k + 1] | d[k + 2])) continue;
      const px = c.left + (x + 0.5) * c.width / 640, py = c.top + (y + 0.5) * c.height / 480;
      if (px > r.left && px < r.right && py > r.top && py < r.bottom) textos++;
    }
  }
  return { estorbos, textos };
}

test('«Ajustes» opens clear of the corner, the on-screen keys, the hints and the game\'s texts', async () => {
  const casos = [
    ...elegidos.flatMap(motor => [{ motor, ancho: 1024, alto: 768 }, { motor, ancho: 1280, alto: 720 }]),
    ...(elegidos.includes('chromium') ? [
      { motor: 'chromium', ancho: 390, alto: 844, dpr: 3, tactil: true },
      { motor: 'chromium', ancho: 844, alto: 390, dpr: 3, tactil: true },
      { motor: 'chromium', ancho: 820, alto: 1180, dpr: 2, tactil: true },
    ] : []),
  ];
  await Promise.all(elegidos.map(nombre => con_motor(nombre, {}, async motor => {
    for (const c of casos.filter(c => c.motor === nombre)) {
      const como = `${nombre} at ${c.ancho}x${c.alto}${c.tactil ? ', touch' : ''}`;
      const p = await motor.abre(servidor.direccion + '?prueba',
        { ancho: c.ancho, alto: c.alto, ...(c.dpr ? { dpr: c.dpr } : {}), ...(c.tactil ? { tactil: true } : {}) });
      await reparte(p);
      await p.tecla('F1');
      await p.espera_a(() => !document.getElementById('ajustes').hidden &&
        document.getElementById('ajustes').getBoundingClientRect().height > 0, null, { que: 'the panel' });
      assert.deepEqual(await p.evalua(lo_que_tapa_el_panel), { estorbos: [], textos: 0 }, `${como}: the panel covers these`);
      await p.cierra();
    }
  })));
});
