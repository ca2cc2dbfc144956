// The page's settings in every engine: the panel «Ajustes» and its keys, the
// shapes on the cells, the size modes, the keyboard as a pointer, and what
// none of them may touch: the game's pictures, their checksums and the
// recording. Each test takes an engine of motores.mjs and a function that
// opens the page (?prueba) on a clean slate of settings; it plays on the real
// clock, as every engine can, and judges by what the page shows.
import assert from 'node:assert/strict';

import { COLUMNAS, FILAS, centro, en_la_pregunta, grabacion, grupo, leidas, reparte, tablero, tras_un_sondeo } from './tablero.mjs';

const espera_ms = ms => new Promise(r => setTimeout(r, ms));
const CLAVE = 'colorines-ajustes';

// --- What runs in the page -------------------------------------------------

// The panel as a player finds it: each label's own text (not the key hint
// beside it) and the control it names.
function panel_en_la_pagina() {
  const panel = document.getElementById('ajustes');
  const controles = {};
  for (const l of panel.querySelectorAll('label')) {
    const copia = l.cloneNode(true);
    for (const oculto of copia.querySelectorAll('[aria-hidden="true"], select')) oculto.remove();
    const c = l.control;
    controles[copia.textContent.trim()] = c && {
      id: c.id, tipo: c.type, marcada: c.type === 'checkbox' ? c.checked : null, valor: c.value,
      opciones: c.options ? [...c.options].map(o => [o.value, o.textContent]) : null,
    };
  }
  const boton = document.getElementById('abre-ajustes');
  return {
    abierto: !panel.hidden && panel.getBoundingClientRect().height > 0,
    nombre: panel.getAttribute('aria-label'),
    foco: document.activeElement ? document.activeElement.id : '',
    expandido: boton.getAttribute('aria-expanded'),
    boton: boton.textContent,
    controles,
  };
}

// The view the player sees against the game's own picture, pixel by pixel
// at a whole scale: how many picture pixels differ on the board's cells and
// elsewhere. Null where the view is not at a whole scale.
function formas_en_la_pagina() {
  const v = document.getElementById('vista');
  const k = v.width / 640;
  if (!Number.isInteger(k) || v.height !== 480 * k) return null;
  const vista = v.getContext('2d').getImageData(0, 0, v.width, v.height).data;
  const juego = document.getElementById('pantalla').getContext('2d').getImageData(0, 0, 640, 480).data;
  let en_casillas = 0, fuera = 0;
  for (let y = 0; y < 480; y++) {
    for (let x = 0; x < 640; x++) {
      const i = (y * 640 + x) * 4, j = ((y * k + (k >> 1)) * v.width + x * k + (k >> 1)) * 4;
      if (vista[j] === juego[i] && vista[j + 1] === juego[i + 1] && vista[j + 2] === juego[i + 2]) continue;
      if (x >= 100 && x < 600 && y >= 100 && y < 400) en_casillas++; else fuera++;
    }
  }
  return { en_casillas, fuera };
}

function caja_en_la_pagina(id) {
  const r = document.getElementById(id).getBoundingClientRect();
  return { x: r.x, y: r.y, ancho: r.width, alto: r.height, visible: r.width > 0 && !document.getElementById(id).hidden };
}

// --- Steps -----------------------------------------------------------------

const panel = p => p.evalua(panel_en_la_pagina);
const formas = p => p.evalua(formas_en_la_pagina);
const caja = (p, id) => p.evalua(caja_en_la_pagina, id);
const sumas = p => p.evalua(() => window.colorines_prueba.sumas());
const guardados = p => p.evalua(c => localStorage.getItem(c), CLAVE);
const llenas = t => t.filter(c => c !== 0).length;

// Until no picture has been presented for a while: the game idles.
async function quieta(p) {
  let n = -1;
  for (;;) {
    const m = (await sumas(p)).length;
    if (m === n) return m;
    n = m;
    await espera_ms(250);
  }
}

function un_grupo(t) {
  for (let j = FILAS - 1; j >= 0; j--)
    for (let i = 0; i < COLUMNAS; i++)
      if (t[i * FILAS + j] > 0 && grupo(t, i, j).size >= 2) return [i, j];
  throw new Error('no group on the board');
}

// The picture pixel at the middle of the keyboard pointer's mark, as the
// view shows it, or null: the view's pure white pixels over picture pixels
// that are not white are the mark's white band, and their box is the
// ring's. With quiere_ninguna, true when there is no mark.
function marca_en_la_vista(quiere_ninguna) {
  const v = document.getElementById('vista'), pantalla = document.getElementById('pantalla');
  if (v.hidden || !v.width || !v.height) return quiere_ninguna ? true : null;
  const vista = v.getContext('2d').getImageData(0, 0, v.width, v.height).data;
  const juego = pantalla.getContext('2d').getImageData(0, 0, 640, 480).data;
  // The view may show a part of the picture: a view pixel's place in the
  // picture goes through the page.
  const rv = v.getBoundingClientRect(), rp = pantalla.getBoundingClientRect();
  const en_x = x => (rv.left + x * rv.width / v.width - rp.left) * 640 / rp.width;
  const en_y = y => (rv.top + y * rv.height / v.height - rp.top) * 480 / rp.height;
  let x0 = Infinity, y0 = Infinity, x1 = -1, y1 = -1;
  for (let y = 0; y < v.height; y++) {
    const py = Math.floor(en_y(y + 0.5));
    for (let x = 0; x < v.width; x++) {
      const i = (y * v.width + x) * 4;
      if (vista[i] !== 255 || vista[i + 1] !== 255 || vista[i + 2] !== 255) continue;
      const j = (py * 640 + Math.floor(en_x(x + 0.5))) * 4;
      if (juego[j] === 255 && juego[j + 1] === 255 && juego[j + 2] === 255) continue;
      x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
    }
  }
  if (x1 < 0) return quiere_ninguna ? true : null;
  if (quiere_ninguna) return false;
  // The band lies over the outline's pixels: its middle, in picture pixels,
  // is the middle of the framed part, outline to outline.
  return [(en_x(x0 + 0.5) + en_x(x1 + 0.5)) / 2, (en_y(y0 + 0.5) + en_y(y1 + 0.5)) / 2];
}

// The centre of the cell the mark frames. The mark shows with the game's
// pointer, at the first picture after the deal that has it shown, which may
// come a moment after the key that moved it. Its middle is a cell's, from
// outline to outline (half a pixel past the cell's first 20), to within a
// device pixel at sizes that are not whole.
async function bajo_el_marcador(p) {
  await p.espera_a(marca_en_la_vista, false, { limite: 2000, que: 'the marker shown' }).catch(() => {});
  const en = await p.evalua(marca_en_la_vista, false);
  assert.ok(en, `${p.motor}: no marker`);
  const [a, b] = en.map(v => Math.round((v - 110.5) / 20));
  const [ex, ey] = centro(a, b);
  assert.ok(Math.abs(en[0] - ex - 0.5) <= 1 && Math.abs(en[1] - ey - 0.5) <= 1,
    `${p.motor}: the marker frames no cell: its middle is at ${en}`);
  return [ex, ey];
}

// --- The tests -------------------------------------------------------------

export const AJUSTES = {
  '«Ajustes» and F1 open the panel on its labelled controls; Tab goes round them; F1, Esc and the button close it, and the game, which hears none of it, runs on': async (motor, abre) => {
    const p = await abre(motor);
    await en_la_pregunta(p);
    let e = await panel(p);
    assert.equal(e.abierto, false);
    assert.equal(e.boton, 'Ajustes');

    await p.pulsa_boton('abre-ajustes');
    e = await panel(p);
    assert.equal(e.abierto, true, `${p.motor}: the button did not open the panel`);
    assert.equal(e.nombre, 'Ajustes');
    assert.equal(e.expandido, 'true');
    assert.equal(e.foco, 'formas', `${p.motor}: the focus is not on the first control`);
    assert.deepEqual(e.controles, {
      'Formas en las casillas': { id: 'formas', tipo: 'checkbox', marcada: false, valor: 'on', opciones: null },
      'Jugar con el teclado': { id: 'teclado', tipo: 'checkbox', marcada: false, valor: 'on', opciones: null },
      'Tamaño': { id: 'escala', tipo: 'select-one', marcada: null, valor: 'auto',
        opciones: [['auto', 'Automático'], ['entera', 'Entero'], ['llena', 'Llenar']] },
      'Voz': { id: 'voz', tipo: 'checkbox', marcada: true, valor: 'on', opciones: null },
    });
    const focos = [];
    for (const t of ['Tab', 'Tab', 'Tab', 'Tab', 'Shift+Tab']) {
      await p.tecla(t);
      focos.push((await panel(p)).foco);
    }
    assert.deepEqual(focos, ['teclado', 'voz', 'escala', 'formas', 'escala'], `${p.motor}: Tab`);
    await p.pulsa_boton('abre-ajustes');
    e = await panel(p);
    assert.equal(e.abierto, false, `${p.motor}: the button did not close the panel`);
    assert.notEqual(e.foco, 'escala', `${p.motor}: the focus stayed in the closed panel`);

    // Open, the panel takes the keys: an S starts no game.
    const n = await quieta(p);
    await p.tecla('F1');
    e = await panel(p);
    assert.equal(e.abierto, true, `${p.motor}: F1 did not open the panel`);
    assert.equal(e.foco, 'formas');
    const marca = await grabacion(p);
    await p.tecla('S');
    await p.tecla('F1');
    assert.equal((await panel(p)).abierto, false, `${p.motor}: F1 did not close the panel`);
    assert.equal((await panel(p)).foco, 'pantalla');
    // Had the S reached the game, it would have read it by its next poll.
    await tras_un_sondeo(p);
    assert.equal((await sumas(p)).length, n, `${p.motor}: the game heard a key meant for the panel`);
    const tras = await grabacion(p);
    assert.doesNotMatch(tras.startsWith(marca) ? tras.slice(marca.length) : tras, /^tecla S$/m,
      `${p.motor}: the recording has the key meant for the panel`);

    await p.tecla('F1');
    await p.tecla('Escape');
    e = await panel(p);
    assert.equal(e.abierto, false, `${p.motor}: Esc did not close the panel`);
    assert.equal(e.expandido, 'false');
    await tras_un_sondeo(p);
    assert.equal(await p.evalua(() => document.documentElement.dataset.programa), 'en-marcha',
      `${p.motor}: Esc in the panel ended the program`);
    await p.tecla('S');
    await p.espera_a(m => window.colorines_prueba.sumas().length > m, n, { que: 'a game after the panel closed' });
    assert.deepEqual(p.errores, []);
    await p.cierra();
  },

  'shapes on from the panel are in the view, never in the game\'s picture, and still on after a reload': async (motor, abre) => {
    // At a whole scale, where the view reads back pixel for pixel.
    const p = await abre(motor, { ajustes: { escala: 'entera' } });
    await reparte(p);
    // The dial steps on the real clock, which would present a picture of its
    // own between two readings on a loaded machine: paused, the game holds
    // its picture while the panel is worked, and the keys and clicks of the
    // panel are the page's, never the key that ends the pause.
    const antes_de_la_pausa = (await sumas(p)).length;
    await p.tecla('P');
    await p.espera_a(m => window.colorines_prueba.sumas().length > m, antes_de_la_pausa, { que: 'the pause' });
    assert.deepEqual(await formas(p), { en_casillas: 0, fuera: 0 }, `${p.motor}: the view is not the game's picture`);
    const juego = await p.lee_lienzo();
    const n = (await sumas(p)).length;
    await p.tecla('F1');
    await p.pulsa_boton('formas');
    assert.equal((await panel(p)).controles['Formas en las casillas'].marcada, true);
    assert.deepEqual(JSON.parse(await guardados(p)).formas, true, `${p.motor}: not stored`);
    let f = await formas(p);
    assert.ok(f.en_casillas > 25 * 15 * 9, `${p.motor}: ${f.en_casillas} pixels of shapes`);
    assert.equal(f.fuera, 0, `${p.motor}: the shapes reach outside the cells`);
    assert.equal(await p.lee_lienzo(), juego, `${p.motor}: the shapes are in the game's picture`);
    assert.equal((await sumas(p)).length, n, `${p.motor}: switching presented a picture`);

    await p.recarga();
    await p.en_marcha();
    await reparte(p);
    assert.equal((await panel(p)).controles['Formas en las casillas'].marcada, true, `${p.motor}: forgotten at the reload`);
    f = await formas(p);
    assert.ok(f.en_casillas > 25 * 15 * 9 && f.fuera === 0, `${p.motor}: no shapes after the reload: ${JSON.stringify(f)}`);
    assert.deepEqual(p.errores, []);
    await p.cierra();
  },

  '«Entero» gives a whole scale in a 1366 x 768 page; F4 steps the modes and the panel shows them': async (motor, abre) => {
    const p = await abre(motor, { ancho: 1366, alto: 768 });
    await en_la_pregunta(p);
    const tamano = async () => { const r = await caja(p, 'pantalla'); return [r.ancho, r.alto]; };
    assert.deepEqual(await tamano(), [1024, 768], `${p.motor}: auto`);
    await p.tecla('F1');
    await p.evalua(() => {
      const s = document.getElementById('escala');
      s.value = 'entera';
      s.dispatchEvent(new Event('change', { bubbles: true }));
    });
    assert.deepEqual(await tamano(), [640, 480], `${p.motor}: «Entero»`);
    const r = await caja(p, 'pantalla');
    assert.deepEqual([r.x, r.y], [363, 144], `${p.motor}: «Entero» not centred`);
    await p.tecla('F4');
    assert.equal((await panel(p)).controles['Tamaño'].valor, 'llena');
    assert.equal((await tamano())[0] / (await tamano())[1], 4 / 3);
    await p.tecla('Shift+F4');
    assert.equal((await panel(p)).controles['Tamaño'].valor, 'auto');
    assert.equal(JSON.parse(await guardados(p)).escala, 'auto');
    assert.deepEqual(p.errores, []);
    await p.cierra();
  },

  'with «Jugar con el teclado» the arrows move a marker from cell to cell and Enter removes the group there': async (motor, abre) => {
    const p = await abre(motor);
    await en_la_pregunta(p);
    await p.tecla('F3');
    assert.equal(JSON.parse(await guardados(p)).teclado, true);
    // At the prompt the game hides its pointer: the arrows move it unseen.
    await p.tecla('ArrowDown');
    // A key the prompt does not take, read at a poll after the arrow's move
    // and followed by the prompt presented again, which would show the
    // marker with the pointer.
    const m = (await sumas(p)).length, marca = await grabacion(p);
    await p.tecla('s');
    await p.espera_a(k => window.colorines_prueba.sumas().length > k, m, { que: 'the prompt again after s' });
    await leidas(p, marca, '^tecla s$');
    assert.equal(await p.evalua(marca_en_la_vista, true), true, `${p.motor}: a marker while the pointer is hidden`);
    await reparte(p);
    const t = await tablero(p);
    const [i, j] = un_grupo(t);
    await p.tecla('ArrowDown');
    let [x, y] = await bajo_el_marcador(p);
    let a = Math.floor((x - 100) / 20), b = Math.floor((y - 100) / 20);
    assert.deepEqual([x, y], centro(a, b), `${p.motor}: the marker is not on a cell's centre`);
    for (; a < i; a++) await p.tecla('ArrowRight');
    for (; a > i; a--) await p.tecla('ArrowLeft');
    for (; b < j; b++) await p.tecla('ArrowDown');
    for (; b > j; b--) await p.tecla('ArrowUp');
    assert.deepEqual(await bajo_el_marcador(p), centro(i, j), `${p.motor}: the arrows did not reach [${i}][${j}]`);
    // None of the arrows reached the game: Down would have paused it.
    await p.tecla('Enter');
    const quedan = llenas(t) - grupo(t, i, j).size;
    await p.espera_que(async () => llenas(await tablero(p)) === quedan, { que: `the group at [${i}][${j}] removed` });
    // The mouse takes over: the system pointer shows where it is.
    await p.mueve(20, 20);
    await p.espera_a(marca_en_la_vista, true, { que: 'the marker gone' });
    assert.deepEqual(p.errores, []);
    await p.cierra();
  },

  'F2 twice while idle presents nothing and records nothing; played with shapes on, the recording replays to the page\'s checksums, and «Volver a empezar» keeps them on': async (motor, abre, { repite }) => {
    const p = await abre(motor, { ajustes: { escala: 'entera' } });
    await en_la_pregunta(p);
    const n = await quieta(p);
    for (let vez = 0; vez < 3; vez++) {
      await p.tecla('F2');
      await tras_un_sondeo(p);
      assert.equal((await sumas(p)).length, n, `${p.motor}: F2 presented a picture`);
    }
    await reparte(p);
    const t = await tablero(p);
    await p.clic(...centro(...un_grupo(t)));
    await p.espera_que(async () => llenas(await tablero(p)) < llenas(t), { que: 'a group removed' });
    await quieta(p);
    await p.tecla('Escape');
    assert.equal((await p.terminado()).estado, 0);
    const texto = await p.evalua(() => window.colorines_prueba.texto());
    const teclas = texto.split('\n').filter(l => /^(tecla|codigo)\b/.test(l));
    assert.deepEqual(teclas, ['tecla S', 'codigo 27'], `${p.motor}: the recording's keys`);
    const r = repite(texto, `ajustes-${p.motor}`);
    assert.equal(r.estado, 0, r.avisos);
    assert.deepEqual(r.sumas, await sumas(p), `${p.motor}: the replay presented other pictures (${r.guardada})`);

    await p.pulsa_boton('otra-vez');
    await p.en_marcha();
    await reparte(p);
    const f = await formas(p);
    assert.ok(f.en_casillas > 25 * 15 * 9, `${p.motor}: no shapes after «Volver a empezar»: ${JSON.stringify(f)}`);
    assert.deepEqual(p.errores, []);
    await p.cierra();
  },

  'settings that cannot be stored hold for the visit; stored values the page does not know are ignored': async (motor, abre) => {
    const p = await abre(motor, { ajustes: '{"formas":"si","teclado":1,"escala":"enorme"' });
    await en_la_pregunta(p);
    await p.tecla('F1');
    let c = (await panel(p)).controles;
    assert.deepEqual([c['Formas en las casillas'].marcada, c['Jugar con el teclado'].marcada, c['Tamaño'].valor],
      [false, false, 'auto'], `${p.motor}: a bad stored value counted`);
    await p.evalua(() => {
      Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
    });
    await p.tecla('F2');
    await p.pulsa_boton('teclado');
    c = (await panel(p)).controles;
    assert.deepEqual([c['Formas en las casillas'].marcada, c['Jugar con el teclado'].marcada], [true, true],
      `${p.motor}: the settings did not hold`);
    assert.deepEqual(p.errores, []);
    await p.cierra();
  },
};

// The page at ?prueba with these settings stored (an object, or a text as
// it may be found in storage), none if not given.
export function abridor(direccion) {
  return async (motor, { ajustes = null, ancho = 800, alto = 600 } = {}) => {
    const p = await motor.abre(direccion + '?prueba', { ancho, alto });
    await p.en_marcha();
    await p.evalua(([clave, valor]) => {
      if (valor === null) localStorage.removeItem(clave); else localStorage.setItem(clave, valor);
    }, [CLAVE, ajustes === null ? null : typeof ajustes === 'string' ? ajustes : JSON.stringify(ajustes)]);
    await p.recarga();
    await p.en_marcha();
    // The engine's other tests find no setting of these.
    const cierra = p.cierra.bind(p);
    p.cierra = async () => {
      await p.evalua(c => localStorage.removeItem(c), CLAVE).catch(() => {});
      await cierra();
    };
    return p;
  };
}
