// The page checked by axe-core, an outside tool, with the rules of WCAG 2.2
// A and AA and its best practice, in every state a player meets: the
// prompt, a game, the pause, «Ajustes» open and the end; in every engine at
// a desktop's size, and in Chromium on a phone's touch screen both ways up
// (the other engines' drivers have no touch). No violation.
//
// The page's policy blocks a script tag put in by a test: axe-core's source
// goes in through each driver's own evaluate, as the body of a function,
// which no page policy stops.
//   node tests/web/accesibilidad.mjs SITIO
// COLORINES_MOTORES=firefox,webkit runs only those.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

import { lanza_motor, MOTORES } from './motores.mjs';
import { sirve } from './navegador.mjs';
import { en_la_pregunta, reparte } from './tablero.mjs';

const [sitio] = process.argv.slice(2).map(a => resolve(a));
if (!sitio) {
  console.error('uso: accesibilidad.mjs SITIO');
  process.exit(2);
}
const elegidos = process.env.COLORINES_MOTORES ? process.env.COLORINES_MOTORES.split(',') : MOTORES;

const FUENTE_DE_AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
// axe-core defines window.axe once; a function whose body is its source,
// serialised by the drivers as its text.
// eslint-disable-next-line no-new-func
const PON_AXE = new Function(`if (!window.axe) {\n${FUENTE_DE_AXE}\n}\nreturn !!window.axe;`);

const ETIQUETAS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22a', 'wcag22aa', 'best-practice'];

// A rule may be left out for one element only, where its fix would harm
// play, with the reason beside it: { regla: { selector: reason } }. None is.
const EXCEPCIONES = {};

// Runs in the page: every violation, as rule, impact and the elements.
async function audita({ etiquetas }) {
  const r = await window.axe.run(document, {
    runOnly: { type: 'tag', values: etiquetas },
    resultTypes: ['violations'],
  });
  return r.violations.map(v => ({
    regla: v.id, impacto: v.impact,
    donde: v.nodes.map(n => n.target.join(' ')),
    porque: v.nodes[0] && v.nodes[0].failureSummary,
  }));
}

async function violaciones(p) {
  assert.ok(await p.evalua(PON_AXE), `${p.motor}: axe-core did not load`);
  const todas = await p.evalua(audita, { etiquetas: ETIQUETAS });
  return todas.map(v => ({ ...v, donde: v.donde.filter(d => !(EXCEPCIONES[v.regla] || {})[d]) }))
    .filter(v => v.donde.length > 0);
}

// The states a player meets, in the order a session meets them, each
// reached from the one before; each gives its name once it is there.
const ESTADOS = [
  ['the prompt', async p => { await en_la_pregunta(p); }],
  ['a game in play', async p => { await reparte(p); }],
  ['the pause', async p => {
    const antes = await p.evalua(() => window.colorines_prueba.sumas().length);
    await p.tecla('P');
    await p.espera_a(n => window.colorines_prueba.sumas().length > n, antes, { que: 'the pause\'s picture' });
  }],
  ['«Ajustes» open', async p => {
    await p.tecla('P');
    await p.tecla('F1');
    await p.espera_a(() => {
      const a = document.getElementById('ajustes');
      return !a.hidden && a.getBoundingClientRect().height > 0 && !!a.querySelector('input');
    }, null, { que: 'the settings panel' });
  }],
  ['the program ended', async p => {
    await p.tecla('F1');
    await p.espera_a(() => document.getElementById('ajustes').hidden, null, { que: 'the panel closed' });
    await p.tecla('Escape');
    await p.terminado();
  }],
];

async function recorre(p, como) {
  const halladas = [];
  for (const [estado, llega] of ESTADOS) {
    await llega(p);
    for (const v of await violaciones(p)) halladas.push({ estado, ...v });
  }
  assert.deepEqual(halladas, [], `${como}: axe-core found these`);
}

const CASOS = [
  ...elegidos.map(motor => ({ motor, ancho: 1280, alto: 720 })),
  ...(elegidos.includes('chromium') ? [
    { motor: 'chromium', ancho: 844, alto: 390, dpr: 3, tactil: true },
    { motor: 'chromium', ancho: 390, alto: 844, dpr: 3, tactil: true },
  ] : []),
];

test('axe-core finds no violation of WCAG 2.2 A and AA or of its best practice, in any state, in any engine', async () => {
  const servidor = await sirve(sitio);
  try {
    // One browser an engine, the engines side by side; an engine's cases
    // one after another, WebKit's driver holding one window.
    const por_motor = elegidos.map(nombre => CASOS.filter(c => c.motor === nombre));
    const fallos = [];
    await Promise.all(por_motor.map(async casos => {
      const motor = await lanza_motor(casos[0].motor);
      try {
        for (const c of casos) {
          const como = `${c.motor} at ${c.ancho}x${c.alto}${c.tactil ? ', touch' : ''}`;
          const p = await motor.abre(servidor.direccion + '?prueba',
            { ancho: c.ancho, alto: c.alto, ...(c.dpr ? { dpr: c.dpr } : {}), ...(c.tactil ? { tactil: true } : {}) });
          try {
            await p.en_marcha();
            await recorre(p, como);
          } catch (e) {
            fallos.push(e);
          } finally {
            await p.cierra();
          }
        }
      } finally {
        await motor.cierra();
      }
    }));
    if (fallos.length) throw new Error(fallos.map(e => e.message).join('\n'));
  } finally {
    await servidor.para();
  }
});
