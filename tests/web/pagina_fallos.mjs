// The page around the picture as a keyboard, a finger and a screen reader
// meet it, in every engine through motores.mjs (touch in Chromium alone:
// the other drivers have none): Tab and Enter through every control, a whole
// game played by keyboard alone, the on-screen keys by click, the panel
// closed by a finger, the end panel's words, the marker gone at the end, the
// first visit's hint, the loupe and the corner over a zoomed picture, and a
// download when storage fails.
//   node tests/web/pagina_fallos.mjs SITIO
// COLORINES_MOTORES=firefox,webkit runs only those.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { resolve } from 'node:path';

import { lanza_motor, MOTORES } from './motores.mjs';
import { sirve } from './navegador.mjs';
import { COLUMNAS, FILAS, en_la_pregunta, grupo, tablero } from './tablero.mjs';

const sitio = resolve(process.argv[2] || 'build-web/sitio');
const elegidos = process.env.COLORINES_MOTORES ? process.env.COLORINES_MOTORES.split(',') : MOTORES;
const espera_ms = ms => new Promise(r => setTimeout(r, ms));

let servidor;
before(async () => { servidor = await sirve(sitio); });
after(async () => { await servidor?.para(); });

// A fresh page at ?prueba, at this size, with nothing stored.
async function abre(motor, { ancho = 800, alto = 600, antes = null } = {}) {
  const p = await motor.abre(servidor.direccion + '?prueba', { ancho, alto, antes });
  await p.en_marcha();
  if (await p.evalua(() => { const n = localStorage.length; localStorage.clear(); return n > 0; })) {
    await p.recarga();
    await p.en_marcha();
  }
  const cierra = p.cierra.bind(p);
  p.cierra = async () => {
    await p.evalua(() => localStorage.clear()).catch(() => {});
    await cierra();
  };
  return p;
}

const foco = p => p.evalua(() => document.activeElement ? document.activeElement.id || document.activeElement.tagName : '');
const visible = (p, id) => p.evalua(i => {
  const e = document.getElementById(i);
  return !!e && !e.hidden && getComputedStyle(e).visibility === 'visible' && e.getBoundingClientRect().height > 0;
}, id);
const llenas = p => p.evalua(() => {
  const d = document.getElementById('pantalla').getContext('2d').getImageData(0, 0, 640, 480).data;
  let n = 0;
  for (let c = 0; c < 25; c++) for (let f = 0; f < 15; f++) {
    const k = ((110 + 20 * f) * 640 + 110 + 20 * c) * 4;
    if (d[k] | d[k + 1] | d[k + 2]) n++;
  }
  return n;
});

// Tab until the focus is on id, at most n times; the ids it passed.
async function tabula_hasta(p, id, n = 12) {
  const vistos = [];
  for (let i = 0; i < n; i++) {
    await p.tecla('Tab');
    const f = await foco(p);
    vistos.push(f);
    if (f === id) return vistos;
  }
  throw new Error(`${p.motor}: Tab never reached ${id}: ${vistos.join(' ')}`);
}

// Every cell of the board has a colour: the deal is out.
const repartido = p => p.espera_a(() => {
  const d = document.getElementById('pantalla').getContext('2d').getImageData(0, 0, 640, 480).data;
  for (let i = 0; i < 25; i++) for (let j = 0; j < 15; j++) {
    const k = ((110 + 20 * j) * 640 + 110 + 20 * i) * 4;
    if (!(d[k] | d[k + 1] | d[k + 2])) return false;
  }
  return true;
}, null, { que: 'the deal' });

function un_grupo(t) {
  for (let j = FILAS - 1; j >= 0; j--)
    for (let i = 0; i < COLUMNAS; i++)
      if (t[i * FILAS + j] > 0 && grupo(t, i, j).size >= 2) return [i, j];
  throw new Error('no group on the board');
}

// The settings' keyboard pointer, from wherever it is, to cell [i][j]: to
// the bottom left cell first, where the arrows stop.
async function lleva_el_puntero(p, i, j) {
  for (let k = 0; k <= COLUMNAS; k++) await p.tecla('ArrowLeft');
  for (let k = 0; k <= FILAS; k++) await p.tecla('ArrowDown');
  for (let k = 0; k < i; k++) await p.tecla('ArrowRight');
  for (let k = FILAS - 1; k > j; k--) await p.tecla('ArrowUp');
}

// The view against the game's own picture, pixel by pixel, at the whole
// scale of 'entera': how many differ (a mark drawn in the view counts).
const distintos_de_la_vista = p => p.evalua(() => {
  const v = document.getElementById('vista');
  const k = v.width / 640;
  if (!Number.isInteger(k) || v.height !== 480 * k) return -1;
  const vista = v.getContext('2d').getImageData(0, 0, v.width, v.height).data;
  const juego = document.getElementById('pantalla').getContext('2d').getImageData(0, 0, 640, 480).data;
  let n = 0;
  for (let y = 0; y < 480; y++) for (let x = 0; x < 640; x++) {
    const i = (y * 640 + x) * 4, j = ((y * k) * v.width + x * k) * 4;
    if (vista[j] !== juego[i] || vista[j + 1] !== juego[i + 1] || vista[j + 2] !== juego[i + 2]) n++;
  }
  return n;
});

// --- In every engine ----------------------------------------------------------

const EN_CADA_MOTOR = {
  'a whole game by keyboard alone: Tab to «Ajustes», the keyboard pointer on, a group removed, the recording downloaded, Esc, and «Volver a empezar» by Enter': async motor => {
    const p = await abre(motor);
    await en_la_pregunta(p);
    assert.equal(await foco(p), 'pantalla', `${p.motor}: the picture has not the focus at load`);
    const paso = await tabula_hasta(p, 'abre-ajustes');
    assert.deepEqual(paso, ['abre-ajustes'], `${p.motor}: «Ajustes» is not Tab's first stop after the picture`);
    await p.tecla('Enter');
    await p.espera_a(() => !document.getElementById('ajustes').hidden, null, { que: 'the panel open' });
    assert.equal(await foco(p), 'formas');
    await p.tecla('Tab');
    assert.equal(await foco(p), 'teclado');
    await p.tecla(' ');
    assert.ok(await p.evalua(() => document.getElementById('teclado').checked), `${p.motor}: Space did not turn the keyboard on`);
    await p.tecla('Escape');
    assert.equal(await foco(p), 'pantalla', `${p.motor}: the focus did not go back to the picture`);

    await p.tecla('S');
    await repartido(p);
    const t = await tablero(p);
    const [i, j] = un_grupo(t);
    const antes = await llenas(p);
    await lleva_el_puntero(p, i, j);
    await p.tecla('Enter');
    const quedan = antes - grupo(t, i, j).size;
    await p.espera_a(async () => true, null);
    for (let k = 0; k < 100 && await llenas(p) !== quedan; k++) await espera_ms(50);
    assert.equal(await llenas(p), quedan, `${p.motor}: Enter did not remove the group at [${i}][${j}]`);

    // Tab on to the download, Enter, and the focus back on the picture.
    const texto = await motor.descarga(p, async () => {
      await tabula_hasta(p, 'descarga');
      await p.tecla('Enter');
    });
    assert.match(texto, /^tecla S$/m, `${p.motor}: the download is not this game`);
    assert.match(texto, /^pulsa\b/m, `${p.motor}: the download has no click`);
    assert.equal(await foco(p), 'pantalla');

    await p.tecla('Escape');
    const fin = await p.terminado();
    assert.equal(fin.texto, 'Dejó la partida');
    assert.equal(await foco(p), 'otra-vez');
    await p.tecla('Enter');
    await p.espera_a(() => document.getElementById('fin').hidden && document.documentElement.dataset.programa === 'en-marcha',
      null, { que: 'a new program after Enter' });
    assert.equal(await foco(p), 'pantalla');
    assert.deepEqual(p.errores, []);
    await p.cierra();
  },

  '«Volver a empezar» takes Enter and Space, and its focus ring stands out 3:1 from the panel': async motor => {
    for (const tecla of ['Enter', ' ']) {
      const p = await abre(motor);
      await en_la_pregunta(p);
      await p.tecla('Escape');
      await p.terminado();
      assert.equal(await foco(p), 'otra-vez');
      // A dialog named by its text, on the picture's centre, that the focus
      // reads: no live region to read it twice.
      const panel = await p.evalua(() => {
        const f = document.getElementById('fin'), a = f.getBoundingClientRect(), b = document.getElementById('pantalla').getBoundingClientRect();
        return { nombre: document.getElementById(f.getAttribute('aria-labelledby') || '-')?.textContent, vivo: f.getAttribute('aria-live'),
          dx: Math.abs(a.left + a.width / 2 - b.left - b.width / 2), dy: Math.abs(a.top + a.height / 2 - b.top - b.height / 2) };
      });
      assert.deepEqual(panel.nombre, 'Fin del juego');
      assert.equal(panel.vivo, null);
      assert.ok(panel.dx <= 2 && panel.dy <= 2, `${p.motor}: the end panel is not on the picture's centre: ${JSON.stringify(panel)}`);
      const anillo = await p.evalua(() => {
        const boton = document.activeElement;
        // Where the window has not the system's focus (WebKit's driver's),
        // no element matches :focus: the style the page gives one that does.
        let s = getComputedStyle(boton);
        if (!boton.matches(':focus')) {
          const regla = [...document.styleSheets].flatMap(h => [...h.cssRules])
            .find(r => r.selectorText && r.selectorText.split(',').some(t => t.trim() === 'button:focus'));
          s = regla ? regla.style : s;
        }
        const rgb = c => c.match(/[\d.]+/g).slice(0, 3).map(Number);
        const luz = c => {
          const [r, g, b] = rgb(c).map(v => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; });
          return 0.2126 * r + 0.7152 * g + 0.0722 * b;
        };
        // The panel is dark over a dark page: black is what is behind the ring.
        const a = luz(s.outlineColor);
        return { estilo: s.outlineStyle, ancho: parseFloat(s.outlineWidth), contraste: (a + 0.05) / 0.05 };
      });
      assert.notEqual(anillo.estilo, 'none', `${p.motor}: no focus ring`);
      assert.ok(anillo.ancho >= 2 && anillo.contraste >= 3, `${p.motor}: a faint focus ring ${JSON.stringify(anillo)}`);
      await p.tecla(tecla);
      await p.espera_a(() => document.getElementById('fin').hidden && document.documentElement.dataset.programa === 'en-marcha',
        null, { que: `a new program after ${JSON.stringify(tecla)}` });
      await p.cierra();
    }
  },

  'Tab goes through the controls shown, in every state, and back to the picture; on a control the game still hears its keys': async motor => {
    const p = await abre(motor);
    await en_la_pregunta(p);
    const ronda = async () => {
      const vistos = await tabula_hasta(p, 'pantalla');
      return vistos.filter(v => v !== 'pantalla');
    };
    const esquina = await p.evalua(() => [...document.querySelectorAll('#esquina > *')]
      .filter(e => !e.hidden).map(e => e.id || e.tagName));
    const estados = [['the prompt', [], esquina], ['a game', ['S'], esquina], ['the pause', ['P'], esquina],
      ['the end', ['Escape'], ['otra-vez', ...esquina]]];
    for (const [estado, teclas, esperados] of estados) {
      for (const t of teclas) await p.tecla(t);
      if (estado === 'a game') await repartido(p);
      // The end puts the focus on «Volver a empezar»: one round to the
      // picture first.
      if (estado === 'the end') await p.terminado().then(ronda);
      assert.deepEqual(await ronda(), esperados, `${p.motor}: Tab at ${estado}`);
      if (estado === 'the pause')
        assert.equal(await p.evalua(() => document.documentElement.dataset.programa), 'en-marcha');
    }
    // On a control, a game key is the game's.
    await p.tecla('Tab');
    await p.tecla('Enter');
    await p.en_marcha();
    await en_la_pregunta(p);
    await tabula_hasta(p, 'descarga');
    await p.tecla('S');
    await repartido(p);
    await p.cierra();
  },

  'the browser keeps F6, F7 and F10; the game never hears them, and they end no pause': async motor => {
    const p = await abre(motor);
    await en_la_pregunta(p);
    await p.tecla('S');
    await repartido(p);
    await p.tecla('P');
    await p.evalua(() => {
      window.vistas = [];
      window.addEventListener('keydown', e => window.vistas.push([e.key, e.defaultPrevented]));
    });
    for (const tecla of ['F6', 'F7', 'F10']) {
      await p.evalua(() => { window.vistas = []; });
      await p.tecla(tecla);
      const vistas = await p.evalua(() => window.vistas);
      if (vistas.length) assert.deepEqual(vistas[vistas.length - 1], [tecla, false], `${p.motor}: ${tecla}`);
    }
    await p.evalua(() => window.colorines_prueba.grabado().then(() => true));
    const texto = await p.evalua(() => window.colorines_prueba.texto());
    const tras = texto.slice(texto.lastIndexOf('tecla P\n') + 8);
    assert.doesNotMatch(tras, /^(tecla|codigo)\b/m, `${p.motor}: the game heard a browser key`);
    await p.cierra();
  },

  'the on-screen keys act on a click too, once a press, and say what they do': async motor => {
    const p = await abre(motor);
    await en_la_pregunta(p);
    const nombres = await p.evalua(() => [...document.querySelectorAll('#teclas button')].map(b => b.getAttribute('aria-label')));
    assert.deepEqual(nombres, ['S: nueva partida', 'N: terminar', 'P: pausa', 'Esc: salir']);
    await p.evalua(() => document.querySelector('#teclas [data-tecla="S"]').click());
    await repartido(p);
    await p.evalua(() => document.querySelector('#teclas [data-tecla="Escape"]').click());
    const fin = await p.terminado();
    assert.equal(fin.estado, 0);
    const texto = await p.evalua(() => window.colorines_prueba.texto());
    assert.deepEqual(texto.split('\n').filter(l => /^(tecla|codigo)\b/.test(l)), ['tecla S', 'codigo 27'],
      `${p.motor}: the clicks' keys`);
    await p.cierra();
  },

  'the end leaves no keyboard marker on the picture, in the page or in the view': async motor => {
    const p = await abre(motor);
    await en_la_pregunta(p);
    assert.ok(await p.evalua(() => window.colorines_prueba.escala('entera')));
    await p.tecla('F3');
    await p.tecla('S');
    await repartido(p);
    await lleva_el_puntero(p, 3, 3);
    await p.espera_a(() => !document.getElementById('marcador')?.hidden || true, null);
    await p.tecla('Escape');
    await p.terminado();
    // A frame for the page to draw what it would draw.
    await p.evalua(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(true)))));
    assert.equal(await visible(p, 'marcador'), false, `${p.motor}: the marker stays after the end`);
    assert.equal(await distintos_de_la_vista(p), 0, `${p.motor}: the view is not the game's last picture`);
    await p.cierra();
  },

  'a first visit\'s hint names «Ajustes» and F1, beside the picture, and never comes back once dismissed': async motor => {
    const p = await abre(motor, { ancho: 1280, alto: 720 });
    await en_la_pregunta(p);
    await p.espera_a(() => !document.getElementById('pista').hidden, null, { limite: 5000, que: 'the hint' });
    const h = await p.evalua(() => {
      const a = document.getElementById('pista').getBoundingClientRect(), b = document.getElementById('pantalla').getBoundingClientRect();
      const solapa = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
      return { texto: document.getElementById('pista').textContent, solapa };
    });
    assert.match(h.texto, /«Ajustes» \(F1\)/);
    assert.match(h.texto, /F3/);
    assert.equal(h.solapa, false, `${p.motor}: the hint covers the picture`);
    await p.pulsa_boton('cierra-pista');
    assert.equal(await visible(p, 'pista'), false);
    await p.recarga();
    await p.en_marcha();
    await en_la_pregunta(p);
    await p.evalua(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(true)))));
    await espera_ms(300);
    assert.equal(await visible(p, 'pista'), false, `${p.motor}: the hint came back`);
    await p.cierra();
  },
};

// --- Chromium, with touch --------------------------------------------------

// Touch for a tab of motores.mjs's Chromium: the screen says it is a touch
// screen, and fingers go down, move and lift through the protocol.
async function con_dedos(p) {
  const cdp = await p.pagina.context().newCDPSession(p.pagina);
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const toca = (tipo, puntos) => cdp.send('Input.dispatchTouchEvent',
    { type: tipo, touchPoints: puntos.map((q, id) => ({ x: q.x, y: q.y, id: q.id ?? id })) });
  const tap = async q => { await toca('touchStart', [q]); await toca('touchEnd', []); };
  // A first touch, on the page's corner, shows the on-screen keys.
  await tap({ x: 1, y: 1 });
  await p.espera_a(() => !document.getElementById('teclas').hidden, null, { que: 'the on-screen keys' });
  return { toca, tap };
}

const centro_de = (p, id) => p.evalua(i => {
  const r = document.getElementById(i).getBoundingClientRect();
  return { x: r.x + r.width / 2, y: r.y + r.height / 2, ancho: r.width, alto: r.height };
}, id);
const tecla_en_pantalla = (p, t) => p.evalua(n => {
  const r = document.querySelector(`#teclas [data-tecla="${n}"]`).getBoundingClientRect();
  return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
}, t);

// Two fingers spread from the picture's middle until it is zoomed as far
// as it goes.
async function acerca(p, toca) {
  const c = await centro_de(p, 'pantalla');
  for (let i = 0; i <= 10; i++) {
    const d = 10 + i * 40;
    await toca(i === 0 ? 'touchStart' : 'touchMove', [{ x: c.x - d, y: c.y, id: 0 }, { x: c.x + d, y: c.y, id: 1 }]);
  }
  await toca('touchEnd', []);
}

const CON_TOQUE = {
  'with touch, Esc on the screen closes «Ajustes» as the real key does; the panel closes by its button and by a tap outside it': async motor => {
    const p = await abre(motor, { ancho: 390, alto: 844 });
    const { tap } = await con_dedos(p);
    await en_la_pregunta(p);
    await tap(await tecla_en_pantalla(p, 'S'));
    await repartido(p);
    const casos = [
      ['Esc on the screen', async () => tap(await tecla_en_pantalla(p, 'Escape'))],
      ['its close button', async () => {
        const c = await centro_de(p, 'cierra-ajustes');
        assert.ok(c.alto >= 44, `the close button is ${c.alto} CSS pixels high`);
        await tap(c);
      }],
      ['a tap outside it', async () => {
        const r = await centro_de(p, 'pantalla');
        await tap({ x: r.x, y: r.y + r.alto / 2 - 4 });
      }],
    ];
    for (const [como, cierra] of casos) {
      await tap(await centro_de(p, 'abre-ajustes'));
      await p.espera_a(() => !document.getElementById('ajustes').hidden, null, { que: 'the panel open' });
      await cierra();
      await p.espera_a(() => document.getElementById('ajustes').hidden, null, { limite: 2000, que: `the panel closed by ${como}` });
      await espera_ms(200);
      assert.equal(await p.evalua(() => document.documentElement.dataset.programa), 'en-marcha', `${como} ended the program`);
    }
    // At the end the keys, which a finished program does not hear, give way.
    await tap(await tecla_en_pantalla(p, 'Escape'));
    await p.terminado();
    assert.equal(await visible(p, 'teclas'), false, 'the on-screen keys stay shown after the end');
    await p.cierra();
  },

  'zoomed, the loupe magnifies more than the picture and covers no key nor the corner, which stays and takes its own touches': async motor => {
    for (const [ancho, alto] of [[844, 390], [390, 844]]) {
      const p = await abre(motor, { ancho, alto });
      const { toca } = await con_dedos(p);
      await en_la_pregunta(p);
      await toca('touchStart', [await tecla_en_pantalla(p, 'S')]);
      await toca('touchEnd', []);
      await repartido(p);
      await acerca(p, toca);
      const zoom = await p.evalua(() => document.getElementById('pantalla').getBoundingClientRect().width / 640);
      assert.ok(zoom > 2, `${ancho}x${alto}: not zoomed (${zoom})`);
      // A finger at each corner of the visible picture, near the keys and
      // the corner's controls.
      const zona = await p.evalua(() => {
        const r = document.getElementById('vista').getBoundingClientRect();
        return { x0: r.left + 30, y0: r.top + 30, x1: r.right - 30, y1: r.bottom - 30 };
      });
      for (const [x, y] of [[zona.x1, zona.y0], [zona.x1, zona.y1], [zona.x0, zona.y0], [zona.x0, zona.y1]]) {
        await toca('touchStart', [{ x, y }]);
        const l = await p.evalua(() => {
          const c = document.getElementById('lupa');
          if (c.hidden) return null;
          const r = c.getBoundingClientRect();
          const corta = o => { const b = o.getBoundingClientRect(); return r.left < b.right && b.left < r.right && r.top < b.bottom && b.top < r.bottom; };
          return { teclas: corta(document.getElementById('teclas')), esquina: corta(document.getElementById('esquina')) };
        });
        await toca('touchEnd', []);
        if (!l) continue; // on a control, or off the picture: no aim
        assert.equal(l.teclas, false, `${ancho}x${alto}: the loupe at (${x}, ${y}) covers the keys`);
        assert.equal(l.esquina, false, `${ancho}x${alto}: the loupe at (${x}, ${y}) covers the corner`);
      }
      // The loupe's scale: in its middle row, away from the aimed pixel's
      // ring, the narrowest run of one colour is a picture pixel (a cell's
      // outline).
      await toca('touchStart', [{ x: (zona.x0 + zona.x1) / 2, y: (zona.y0 + zona.y1) / 2 }]);
      const por_pixel = await p.evalua(() => {
        const c = document.getElementById('lupa'), d = c.getContext('2d').getImageData(0, c.height >> 1, c.width, 1).data;
        const w = c.width, lejos = i => i < w * 0.4 || i >= w * 0.6;
        let corto = Infinity, n = 1;
        for (let i = 1; i < w; i++) {
          const igual = d[4 * i] === d[4 * i - 4] && d[4 * i + 1] === d[4 * i - 3] && d[4 * i + 2] === d[4 * i - 2];
          if (igual) { n++; continue; }
          if (lejos(i - n) && lejos(i - 1) && i - n > 0) corto = Math.min(corto, n);
          n = 1;
        }
        return corto / devicePixelRatio;
      });
      await toca('touchEnd', []);
      assert.ok(por_pixel > zoom, `${ancho}x${alto}: the loupe's ${por_pixel} CSS pixels a picture pixel against the picture's ${zoom}`);
      assert.ok(await visible(p, 'esquina'), `${ancho}x${alto}: the corner is hidden while zoomed`);
      // A finger on the corner presses its button, never the game.
      const antes = await p.evalua(() => window.colorines_prueba.texto());
      const b = await centro_de(p, 'abre-ajustes');
      await toca('touchStart', [b]);
      await toca('touchEnd', []);
      await p.espera_a(() => !document.getElementById('ajustes').hidden, null, { que: '«Ajustes» pressed while zoomed' });
      const tras = await p.evalua(() => window.colorines_prueba.texto());
      assert.equal(tras.split('\n').filter(l => /^pulsa\b/.test(l)).length, antes.split('\n').filter(l => /^pulsa\b/.test(l)).length,
        `${ancho}x${alto}: the game heard a touch on the corner`);
      await p.cierra();
    }
  },

  'on a touch screen the first visit\'s hint tells of the pinch too': async motor => {
    const p = await abre(motor, { ancho: 390, alto: 844 });
    const { tap } = await con_dedos(p);
    await en_la_pregunta(p);
    await p.espera_a(() => !document.getElementById('pista').hidden && !document.getElementById('pista-tactil').hidden,
      null, { limite: 5000, que: 'the hint with the pinch' });
    assert.match(await p.evalua(() => document.getElementById('pista').textContent), /dos dedos/i);
    await p.cierra();
  },
};

// --- Storage that fails -------------------------------------------------------

// Scripts run before the page's own: IndexedDB whose open never answers,
// fails, or is not there.
const SIN_ALMACEN = {
  'whose open never answers': () => { indexedDB.open = () => ({}); },
  'whose open fails': () => {
    indexedDB.open = () => {
      const r = {};
      setTimeout(() => r.onerror && r.onerror(new Event('error')), 10);
      return r;
    };
  },
  'that is not there': () => { Object.defineProperty(window, 'indexedDB', { value: undefined }); },
};

const ALMACEN_ROTO = {
  'with storage that fails, «Descargar la partida» saves the current session at once and says the one before was not kept': async motor => {
    for (const [como, antes] of Object.entries(SIN_ALMACEN)) {
      const p = await abre(motor, { antes: `(${antes})()` });
      await en_la_pregunta(p);
      const texto = await motor.descarga(p, () => p.pulsa_boton('descarga'));
      assert.match(texto, /^inicio \d+/m, `${p.motor}, IndexedDB ${como}: no recording saved`);
      await p.espera_a(() => !document.getElementById('nota').hidden, null, { limite: 3000, que: `a word that the session before was lost (${como})` });
      assert.match(await p.evalua(() => document.getElementById('nota').textContent), /partida anterior/);
      assert.equal(await p.evalua(() => document.getElementById('nota').getAttribute('role')), 'alert');
      await p.cierra();
    }
  },
};

describe('the page\'s controls', { concurrency: true }, () => {
  for (const nombre of elegidos) {
    describe(nombre, { concurrency: 1 }, () => {
      let motor;
      before(async () => { motor = await lanza_motor(nombre, { dpr: 1 }); });
      after(async () => { await motor?.cierra(); });
      // WebKit's driver names no key F6, F7 or F10, and runs no script
      // before the page's own.
      const sin = nombre === 'webkit' ? /F6|storage that fails/ : null;
      for (const [como, prueba] of Object.entries({ ...EN_CADA_MOTOR, ...ALMACEN_ROTO }))
        test(como, { skip: !!sin && sin.test(como) && 'not in this engine\'s driver' }, () => prueba(motor));
      if (nombre === 'chromium')
        for (const [como, prueba] of Object.entries(CON_TOQUE)) test(como, () => prueba(motor));
    });
  }
});
