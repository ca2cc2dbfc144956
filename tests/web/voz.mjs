// A player who cannot see, in the page, in Chromium and Firefox side by
// side, each on a desktop of its own: a display, a session bus and the
// accessibility bus, the browser headed with its accessibility on. The
// player hears nothing but what a screen reader hears (the live regions'
// texts, through AT-SPI, tests/web/oyente_atspi.py) and presses nothing
// but keys, real X keys through xdotool. It deals, jumps from group to
// group (F9) and moves (the arrows), removes groups, uses a bomb, asks for
// the state (F8), and stops with Esc once it has removed 30 groups within
// the game's time, unless the board empties or the time runs out first.
// Every message it hears is checked against the picture the page shows at
// that moment (#pantalla, read through the driver).
//   node tests/web/voz.mjs SITIO
// COLORINES_MOTORES=firefox runs only that one.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFile } from 'node:child_process';
import { createInterface } from 'node:readline';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { lanza_motor } from './motores.mjs';
import { sirve, termina } from './navegador.mjs';
import { COLUMNAS, FILAS, grupo, tablero } from './tablero.mjs';

const [sitio] = process.argv.slice(2).map(a => resolve(a));
if (!sitio) {
  console.error('uso: voz.mjs SITIO');
  process.exit(2);
}
const elegidos = process.env.COLORINES_MOTORES ? process.env.COLORINES_MOTORES.split(',') : ['chromium', 'firefox'];
const OYENTE = join(dirname(fileURLToPath(import.meta.url)), 'oyente_atspi.py');
const espera_ms = ms => new Promise(r => setTimeout(r, ms));

const COLORES = { azul: 1, verde: 2, rojo: 4, magenta: 5, amarillo: 14 };
const CASILLAS = COLUMNAS * FILAS;
// The dial steps every 5 seconds; a reading may lag a step and a bit.
const PASO_DEL_RELOJ = 5;
const AVISO = 'Pulse F3 para mover el puntero con las flechas';

// --- A desktop of its own ----------------------------------------------------

// A process in a group of its own, so that it goes with all it started.
function lanza(orden, args, entorno, stdio = ['ignore', 'pipe', 'ignore']) {
  return spawn(orden, args, { env: entorno, stdio, detached: true });
}

function acaba(proceso) {
  if (!proceso || proceso.exitCode !== null || proceso.signalCode !== null) return Promise.resolve();
  return new Promise(bien => {
    const duro = setTimeout(() => { try { process.kill(-proceso.pid, 'SIGKILL'); } catch { /* gone */ } }, 3000);
    proceso.once('exit', () => { clearTimeout(duro); bien(); });
    try { process.kill(-proceso.pid, 'SIGTERM'); } catch { clearTimeout(duro); bien(); }
  });
}

// The first line a process writes, within a limit.
function primera_linea(proceso, que) {
  return new Promise((bien, mal) => {
    const lineas = createInterface({ input: proceso.stdout });
    const limite = setTimeout(() => mal(new Error(`${que} did not start`)), 10000);
    lineas.once('line', l => { clearTimeout(limite); lineas.close(); bien(l.trim()); });
    proceso.once('exit', () => { clearTimeout(limite); mal(new Error(`${que} ended`)); });
  });
}

// Xvfb, a session bus and the accessibility bus; what they started goes
// with them.
async function escritorio(cierres) {
  const x = lanza('Xvfb', ['-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset', '-displayfd', '1'], process.env);
  cierres.push(() => acaba(x));
  const pantalla = ':' + await primera_linea(x, 'Xvfb');
  const bus = lanza('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { ...process.env, DISPLAY: pantalla });
  cierres.push(() => acaba(bus));
  const direccion = await primera_linea(bus, 'the session bus');
  const entorno = { ...process.env, DISPLAY: pantalla, DBUS_SESSION_BUS_ADDRESS: direccion,
    GNOME_ACCESSIBILITY: '1' };
  delete entorno.NO_AT_BRIDGE;
  const atspi = lanza('/usr/libexec/at-spi-bus-launcher', ['--launch-immediately'], entorno, 'ignore');
  cierres.push(() => acaba(atspi));
  return entorno;
}

// What a screen reader hears, as it comes: each message with the time it
// came.
async function oyente(entorno, cierres) {
  const proceso = lanza('/usr/bin/python3', [OYENTE], entorno, ['ignore', 'pipe', 'inherit']);
  cierres.push(() => acaba(proceso));
  const oido = { mensajes: [], nuevo: null };
  const listo = primera_linea(proceso, 'the AT-SPI listener');
  await listo;
  createInterface({ input: proceso.stdout }).on('line', l => {
    const m = JSON.parse(l);
    if (!m.texto) return;
    oido.mensajes.push({ ...m, ms: Date.now() });
    if (oido.nuevo) oido.nuevo();
  });
  return oido;
}

function xdotool(entorno, args) {
  return new Promise((bien, mal) => {
    execFile('xdotool', args, { env: entorno, timeout: 10000 }, (e, salida) => (e ? mal(e) : bien(salida)));
  });
}

// --- What is heard, checked against the picture ----------------------------

// The counter box's fill: red armed, blue not.
const relleno_del_contador = p => p.evalua(() => {
  const d = document.getElementById('pantalla').getContext('2d').getImageData(282, 32, 1, 1).data;
  return (d[0] << 16) | (d[1] << 8) | d[2];
});
const ROJO = 0xaa0000, AZUL = 0x0000aa;

const llenas = t => t.filter(c => c > 0).length;
const tiene_grupos = t => t.some((c, k) => c > 0 && grupo(t, Math.floor(k / FILAS), k % FILAS).size >= 2);

// A cell as told: «rojo, grupo de 5; columna 7, fila 4», «rojo, sola; ...»,
// «vacía; ...».
const CASILLA = /^(?:(azul|verde|rojo|magenta|amarillo), (?:grupo de (\d+)|(sola))|(vacía)); columna (\d+), fila (\d+)$/;
const CONTADOR = /^Contador: (\d+) bombas?, modo bomba (activado|desactivado)$/;

function comprueba_lugar(lugar, t, estado, fallos, texto) {
  const c = CASILLA.exec(lugar);
  if (c) {
    const i = +c[5] - 1, j = +c[6] - 1;
    if (i < 0 || i >= COLUMNAS || j < 0 || j >= FILAS) return fallos.push(`${texto}: no such cell`);
    const color = t[i * FILAS + j];
    const tamano = color > 0 ? grupo(t, i, j).size : 0;
    const dicho = c[4] ? 0 : COLORES[c[1]];
    const n = c[4] ? 0 : c[3] ? 1 : +c[2];
    if (color !== dicho || tamano !== n) fallos.push(`${texto}: the picture has colour ${color}, a group of ${tamano}`);
    estado.lugar = { i, j, color, tamano };
    return;
  }
  const k = CONTADOR.exec(lugar);
  if (k) {
    if (+k[1] !== estado.bombas) fallos.push(`${texto}: ${estado.bombas} bombs are left`);
    estado.lugar = { contador: true, armado: k[2] === 'activado' };
    return;
  }
  if (lugar === 'Fuera del tablero') {
    estado.lugar = { fuera: true };
    return;
  }
  fallos.push(`${texto}: not a place`);
}

// One part of a message, checked against the picture shown now and the
// game as the player has played it; gives what it was.
async function comprueba(p, parte, vivo, estado, fallos) {
  const t = await tablero(p);
  const ahora = Date.now();
  const tiempo = s => {
    if (estado.empezada === null) return fallos.push(`${parte}: a time before the game`);
    const esperados = estado.segundos - (ahora - estado.empezada) / 1000;
    if (s > esperados + 2 || s < esperados - PASO_DEL_RELOJ - 3) fallos.push(`${parte}: some ${Math.round(esperados)} s are left`);
  };
  let m;
  if (parte === AVISO) return 'aviso';
  if (parte === 'Puntero de teclado activado') return 'teclado';
  if ((m = /^Partida nueva: (\d+) bombas?, (\d+) segundos$/.exec(parte))) {
    if (llenas(t) !== CASILLAS) fallos.push(`${parte}: the board is not full`);
    estado.bombas = +m[1];
    estado.segundos = +m[2];
    estado.empezada = ahora;
    estado.en_partida = true;
    return 'partida';
  }
  if (!estado.en_partida) return 'texto';
  if (vivo === 'assertive' && (m = /^Modo bomba (activado|desactivado)$/.exec(parte))) {
    const relleno = await relleno_del_contador(p);
    if (relleno !== (m[1] === 'activado' ? ROJO : AZUL)) fallos.push(`${parte}: the box is ${relleno.toString(16)}`);
    return m[1] === 'activado' ? 'armada' : 'desarmada';
  }
  if (vivo === 'assertive') {
    // The end: the game's own words.
    estado.en_partida = false;
    estado.fin = parte;
    return 'fin';
  }
  if ((m = /^se van? (\d+), quedan? (\d+)$/.exec(parte))) {
    if (+m[2] !== llenas(t)) fallos.push(`${parte}: ${llenas(t)} cells are left`);
    if (estado.llenas !== null && estado.llenas - +m[2] !== +m[1]) fallos.push(`${parte}: ${estado.llenas} were there`);
    estado.llenas = +m[2];
    return 'clic';
  }
  if (parte === 'nada') return 'nada';
  if ((m = /^(\d+) bombas?$/.exec(parte))) {
    if (+m[1] !== estado.bombas - 1) fallos.push(`${parte}: after ${estado.bombas}`);
    estado.bombas = +m[1];
    return 'bombas';
  }
  if ((m = /^quedan? (\d+) segundos?$/.exec(parte))) {
    tiempo(+m[1]);
    return 'cuarto';
  }
  if (parte === 'No quedan grupos' || parte.startsWith('No quedan otros grupos; ')) {
    if (tiene_grupos(t) && parte === 'No quedan grupos') fallos.push(`${parte}: the picture has groups`);
    return 'sin_grupos';
  }
  if ((m = /^quedan? (\d+) segundos?, (\d+) bombas?(, modo bomba activado)?, (\d+) casillas?; (.*)$/.exec(parte))) {
    tiempo(+m[1]);
    if (+m[2] !== estado.bombas) fallos.push(`${parte}: ${estado.bombas} bombs are left`);
    if (+m[4] !== llenas(t)) fallos.push(`${parte}: ${llenas(t)} cells are left`);
    comprueba_lugar(m[5], t, estado, fallos, parte);
    return 'estado';
  }
  comprueba_lugar(parte, t, estado, fallos, parte);
  return 'lugar';
}

// --- The player -------------------------------------------------------------

class Jugador {
  constructor(p, oido, entorno, ventana) {
    Object.assign(this, { p, oido, entorno, ventana, leidos: 0, fallos: [], oidos: [], cola: [] });
    this.estado = { bombas: 0, segundos: 0, empezada: null, en_partida: false, llenas: null, lugar: null, fin: null };
  }

  pulsa(tecla) { return xdotool(this.entorno, ['key', '--window', this.ventana, tecla]); }

  // The next thing heard, each part checked as it comes; what each part
  // was, and its text.
  async oye(limite = 8000) {
    const hasta = Date.now() + limite;
    while (this.leidos === this.oido.mensajes.length) {
      const falta = hasta - Date.now();
      if (falta <= 0) throw new Error(`${this.p.motor}: nothing heard after ${this.oidos.slice(-3).join(' | ')}`);
      await new Promise(r => { this.oido.nuevo = r; setTimeout(r, falta); });
      this.oido.nuevo = null;
    }
    const m = this.oido.mensajes[this.leidos++];
    for (const parte of m.texto.split('. ')) {
      this.oidos.push(parte);
      this.cola.push({ que: await comprueba(this.p, parte, m.vivo, this.estado, this.fallos), texto: parte });
    }
  }

  // Keeps listening until a part of one of these kinds is heard since the
  // last key, in whatever order the parts came.
  async hasta(...que) {
    for (;;) {
      const k = this.cola.findIndex(h => que.includes(h.que));
      if (k >= 0) return this.cola.splice(k, 1)[0];
      if (this.estado.fin !== null) return { que: 'fin' };
      await this.oye();
    }
  }

  // A key, and what it makes heard.
  async tecla(t, ...que) {
    this.cola = [];
    await this.pulsa(t);
    return this.hasta(...que);
  }
}

async function juega(nombre) {
  const cierres = [];
  let motor = null, oido = null;
  try {
    const entorno = await escritorio(cierres);
    oido = await oyente(entorno, cierres);
    const servidor = await sirve(sitio);
    cierres.push(() => servidor.para());
    motor = await lanza_motor(nombre, { entorno });
    const p = await motor.abre(servidor.direccion + '?prueba', { ancho: 900, alto: 700 });
    await p.en_marcha();
    const ventanas = (await xdotool(entorno, ['search', '--sync', '--onlyvisible', '--name', '.'])).trim().split('\n');
    const ventana = ventanas[ventanas.length - 1];
    await xdotool(entorno, ['windowfocus', '--sync', ventana]).catch(() => {});
    const j = new Jugador(p, oido, entorno, ventana);

    // The first words say how to play by keys; the canvas has the keys.
    assert.equal((await j.hasta('aviso')).que, 'aviso', `${nombre}: no word of F3`);
    assert.equal(await p.evalua(() => document.activeElement && document.activeElement.id), 'pantalla');
    await p.espera_a(() => window.colorines_prueba.sumas().length > 0);
    assert.equal((await j.tecla('shift+s', 'partida')).que, 'partida', `${nombre}: no game heard`);
    // F8 brings the keyboard pointer, and the same state twice is told twice.
    assert.equal((await j.tecla('F8', 'estado')).que, 'estado');
    assert.ok(j.oidos.includes('Puntero de teclado activado'), `${nombre}: F8 did not bring the keyboard pointer`);
    assert.equal((await j.tecla('F8', 'estado')).que, 'estado', `${nombre}: the state asked again was not told`);

    let grupos = 0, bomba = false, movidas = 0;
    while (j.estado.fin === null && grupos < 30) {
      let h = await j.tecla('F9', 'lugar', 'sin_grupos');
      if (h.que === 'sin_grupos' || h.que === 'fin') break;
      // Every third group, a step to the right: a group there is taken,
      // else back.
      if (grupos % 3 === 2 && j.estado.lugar.i < COLUMNAS - 1) {
        h = await j.tecla('Right', 'lugar');
        movidas++;
        if (h.que === 'lugar' && j.estado.lugar.tamano < 2) h = await j.tecla('Left', 'lugar');
      }
      if (h.que === 'fin') break;
      const tamano = j.estado.lugar.tamano;
      if (j.estado.llenas === null) j.estado.llenas = CASILLAS;
      h = await j.tecla('space', 'clic', 'nada');
      if (h.que === 'fin') break;
      assert.equal(h.que, 'clic', `${nombre}: a group of ${tamano} went nowhere`);
      grupos++;
      if (grupos === 5 && !bomba) {
        // Up to the counter box, bomb mode on, back down to the top row,
        // and a bomb where there is a cell.
        do h = await j.tecla('Up', 'lugar'); while (h.que === 'lugar' && !j.estado.lugar.contador);
        h = await j.tecla('space', 'armada');
        assert.equal(h.que, 'armada', `${nombre}: no bomb mode`);
        h = await j.tecla('Down', 'lugar');
        if (j.estado.lugar.color === 0) h = await j.tecla('F9', 'lugar');
        const bombas = j.estado.bombas;
        await j.tecla('space', 'clic');
        await j.hasta('bombas');
        assert.equal(j.estado.bombas, bombas - 1);
        await j.hasta('desarmada');
        bomba = true;
      }
    }
    const fin = j.estado.fin;
    if (fin === null && grupos >= 30) {
      const quedan = j.estado.segundos - (Date.now() - j.estado.empezada) / 1000;
      assert.ok(quedan > 0, `${nombre}: 30 groups took longer than the game`);
      await j.pulsa('Escape');
    }
    assert.deepEqual(j.fallos, [], `${nombre}: heard what the picture does not show`);
    assert.ok(bomba, `${nombre}: no bomb used`);
    assert.ok(movidas > 0, `${nombre}: never moved`);
    assert.ok(grupos >= 30 || fin !== null || j.estado.llenas === 0, `${nombre}: stopped after ${grupos} groups`);
    assert.deepEqual(p.errores, []);
    return { grupos, fin, oidos: j.oidos.length };
  } catch (e) {
    if (oido) e.message += `\n${nombre} heard:\n  ` + oido.mensajes.slice(-40).map(m => `${m.vivo}: ${m.texto}`).join('\n  ');
    throw e;
  } finally {
    if (motor) await motor.cierra().catch(() => {});
    for (const c of cierres.reverse()) await c().catch(() => {});
  }
}

test('a player who cannot see deals, jumps, moves, removes, bombs and asks, hearing only what is true', { timeout: 240000 }, async () => {
  const r = await Promise.allSettled(elegidos.map(juega));
  const fallos = r.filter(x => x.status === 'rejected').map(x => x.reason);
  r.forEach((x, i) => { if (x.status === 'fulfilled') console.log(`${elegidos[i]}: ${JSON.stringify(x.value)}`); });
  if (fallos.length) throw fallos[0];
});
