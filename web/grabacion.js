// The recording's storage. Every session (a load, «Volver a empezar») is
// recorded by the module as the runner's script that replays it; the page
// keeps its lines, and «Descargar la partida» saves them. The lines are
// kept in memory and in IndexedDB, one record for each write, keyed by
// [session, number] so that they read back in order; a reload loses none. The current
// session and the one before it (or the last one played) are kept; older
// ones are dropped.
import { avisa_un_momento } from './nota.js';
import { en_otra_tarea } from './elementos.js';

const LINEAS = 'lineas';
// The longest a download waits for storage: a session is then saved well
// within a second of the click, the current one where storage has not
// answered.
const ESPERA_DE_LA_BASE = 700;
// What the stored session before this one is where storage failed or did
// not answer: not the same as none at all.
const SIN_BASE = {};
let base = null;
// The current session: its lines, how many are stored, its number in
// storage (null where it has none), and the chain of its storage work.
export let sesion = null;

// Null where the browser keeps nothing (storage refused, or none).
function abre_base() {
  return base = base || new Promise(function (bien) {
    const pedido = indexedDB.open('colorines', 1);
    pedido.onupgradeneeded = function () { pedido.result.createObjectStore(LINEAS); };
    pedido.onsuccess = function () { bien(pedido.result); };
    pedido.onerror = function () { bien(null); };
  }).catch(function () { return null; });
}

// A transaction over the lines; resolves once it is committed or failed.
// Without storage (refused, or full) the session lives on in memory. A
// transaction whose requests are all made at once is committed at once.
function en_base(modo, trabajo, de_una_vez) {
  return abre_base().then(function (db) {
    if (!db) return null;
    return new Promise(function (bien) {
      let tx, resultado = null;
      try {
        tx = db.transaction(LINEAS, modo);
        resultado = trabajo(tx.objectStore(LINEAS));
      } catch (e) { return bien(null); }
      tx.oncomplete = function () { bien(resultado); };
      tx.onerror = tx.onabort = function () { bien(null); };
      if (de_una_vez && tx.commit) tx.commit();
    });
  });
}

function de_la_sesion(n) { return IDBKeyRange.bound([n], [n, Infinity]); }

// Keeps the sessions from n on, drops the older ones.
function deja_desde(lineas, n) { lineas.delete(IDBKeyRange.upperBound([n], true)); }

// The new session takes the number after the last one stored, in the same
// transaction that drops the old ones: two pages starting at once still
// get two numbers. The last session is kept if it was played; one that
// was not (a reload straight after a reload) gives way to the one before
// it, so that reloading twice does not lose the game worth a report.
function numera(s) {
  return en_base('readwrite', function (lineas) {
    const caja = {};
    lineas.openKeyCursor(null, 'prev').onsuccess = function (e) {
      const ultima = e.target.result ? e.target.result.key[0] : 0;
      caja.numero = ultima + 1;
      lineas.put('', [caja.numero, -1]);
      if (!ultima) return;
      lineas.getAll(de_la_sesion(ultima)).onsuccess = function (g) {
        if (jugada(g.target.result.join(''))) return deja_desde(lineas, ultima);
        lineas.delete(de_la_sesion(ultima));
        lineas.openKeyCursor(IDBKeyRange.upperBound([ultima], true), 'prev').onsuccess = function (c) {
          if (c.target.result) deja_desde(lineas, c.target.result.key[0]);
        };
      };
    };
    return caja;
  }).then(function (caja) { s.numero = caja ? caja.numero : null; });
}

// After the last session's writes, so that it is whole in storage before
// the new one counts it as the one before.
export function empieza_sesion() {
  const antes = sesion ? guarda_ya(sesion) : Promise.resolve();
  const s = sesion = { lineas: [], guardadas: 0, numero: null, pendiente: false };
  s.cadena = antes.then(function () { return numera(s); });
}

// The lines written since the last transaction, in one more. One
// transaction at a time: a slow store holds up the stored copy, never the
// game.
function guarda(s) {
  if (s.numero === null) return null;
  const desde = s.guardadas, hasta = s.lineas.length;
  return en_base('readwrite', function (lineas) {
    for (let i = desde; i < hasta; i++) lineas.put(s.lineas[i], [s.numero, i]);
  }, true).then(function () { s.guardadas = Math.max(s.guardadas, hasta); });
}

// The lines not yet stored go to storage, after the storage work before
// them; what is to read the stored copy waits for its chain.
function guarda_ya(s) {
  if (!s.pendiente) return s.cadena;
  s.pendiente = false;
  return s.cadena = s.cadena.then(function () { return guarda(s); });
}

export const guardada = () => guarda_ya(sesion);

// The lines are stored once the frame after this task is out, in a task
// of their own: a line is written at every poll, and the store's
// transaction, in the task of the click that made it, held the click's
// frame back. A hidden page has no frames, hence the timer too; whichever
// comes second finds nothing pending. A test's paused clock holds both:
// what reads the stored copy stores the lines itself first.
export function graba(texto) {
  const s = sesion;
  s.lineas.push(texto);
  if (s.pendiente) return;
  s.pendiente = true;
  const guarda_esta = function () { guarda_ya(s); };
  requestAnimationFrame(function () { en_otra_tarea(guarda_esta); });
  setTimeout(guarda_esta, 250);
}

// The session before this one, as stored; null if there is none, SIN_BASE
// where storage failed.
function anterior(s) {
  return guarda_ya(s).then(function () {
    if (s.numero === null) return SIN_BASE;
    const caja = {};
    return en_base('readonly', function (lineas) {
      lineas.openKeyCursor(IDBKeyRange.upperBound([s.numero], true), 'prev').onsuccess = function (e) {
        if (!e.target.result) return;
        const n = e.target.result.key[0];
        lineas.getAll(de_la_sesion(n)).onsuccess = function (g) {
          caja.texto = g.target.result.join('');
        };
      };
      return caja;
    }).then(function (c) { return c === null ? SIN_BASE : c.texto || null; });
  });
}

// A key or a button pressed: a pointer that only crossed the picture on
// its way to the download button is not a session worth a report.
function jugada(texto) { return /^(tecla|codigo|pulsa|suelta)\b/m.test(texto); }

// The current session if it has been played; otherwise (just after a
// reload, or «Volver a empezar») the one before, which is then what a
// player reporting a bug wants. Where storage failed or is slow to answer,
// the current one, and perdida says the one before could not be had.
function elige_partida() {
  const s = sesion, actual = s.lineas.join('');
  if (jugada(actual)) return Promise.resolve({ texto: actual });
  const plazo = new Promise(bien => { setTimeout(bien, ESPERA_DE_LA_BASE, SIN_BASE); });
  return Promise.race([anterior(s), plazo]).then(t =>
    t === SIN_BASE ? { texto: actual, perdida: true } : { texto: t || actual });
}

export const partida_a_descargar = () => elige_partida().then(p => p.texto);

// colorines-AAAAMMDD-HHMMSS.guion, at the session's start in its own
// local time, as the recording's inicio and huso give it.
function nombre_de(texto) {
  const segundos = (/^inicio (\d+)/m.exec(texto) || [0, 0])[1] - -(/^huso (-?\d+)/m.exec(texto) || [0, 0])[1];
  const iso = new Date(segundos * 1000).toISOString().replace(/[-:]/g, '');
  return 'colorines-' + iso.slice(0, 8) + '-' + iso.slice(9, 15) + '.guion';
}

function descarga(texto) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([texto], { type: 'text/plain;charset=utf-8' }));
  a.download = nombre_de(texto);
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(function () { URL.revokeObjectURL(a.href); }, 60000);
}

// What «Descargar la partida» saves, and a line that says so where the
// session before could not be kept.
export function descarga_la_partida() {
  if (!sesion) return;
  elige_partida().then(p => {
    descarga(p.texto);
    if (p.perdida) avisa_un_momento('Este navegador no guardó la partida anterior: se descarga la actual.');
  });
}
