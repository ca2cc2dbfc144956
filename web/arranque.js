// The page's start-up, and its side of the browser machine: it hands the
// module the object Module.pagina that src/plataforma/web/maquina_web.cpp
// calls, starts a fresh instance of the module for every program, and
// brings the rest of the page in once the first picture is out. The page
// is these modules, bundled after emscripten's script into one file.
import { aviso, consola, en_otra_tarea, esquina, lienzo, por_id } from './elementos.js';
import { adopta, reglas } from './puente.js';
import { ajusta, pon_zoom, vigila_densidad } from './medida.js';
import { abre_lienzo, presenta, repinta_la_vista, sigue_con } from './vista.js';
import { olvida_raton } from './puntero.js';
import { olvida_gestos } from './toque.js';
import { muestra_teclas } from './teclas.js';
import { ajustes, empieza_ajustes, escala_de_prueba, monta_panel } from './ajustes.js';
import { coloca_marcador, olvida_marca, pon_marca } from './marcador.js';
import { empieza_sesion, graba, guardada, partida_a_descargar } from './grabacion.js';
import { anota_programa, muestra_fin, quita_fin } from './fin.js';
import { coloca_pista, lee_la_pista } from './pista.js';
import './esquina.js';
import { dice } from './voz.js';

const construccion = document.documentElement.getAttribute('data-construccion');
// The running program, or null; the module compiled once for every start.
export let programa = null;
let modulo = null;
// Whether the first picture has been presented, the picture first sized,
// and the rest of the page brought in.
let primera_vista = false, ajustada = false, registrado = false;

// The program's wait ends: input has come.
export function despierta() {
  if (programa && programa.despierta) programa.despierta();
}

function avisa(texto) {
  aviso.textContent = texto;
  aviso.hidden = false;
  tras_la_primera_vista();
  ajusta_la_primera_vez();
}

// The picture is first sized when the program shows something, in the
// same task: sized by the script, it cost a frame of its own between the
// script and the module's start.
function ajusta_la_primera_vez() {
  if (ajustada) return;
  ajustada = true;
  ajusta();
  // Every key is the game's from the start (they are heard on the
  // window), and the focus is on the picture, unless the player put it
  // elsewhere already. Asked for in the page's first script, it forced the
  // page's first style and layout into that task, some 30 ms on a phone.
  if (document.activeElement === document.body || !document.activeElement) lienzo.focus();
}

// Nothing but the picture is laid out and drawn on the way to the first
// frame; the rest comes once that frame is out. The corner's controls:
// the first layout of their text asks the system for fonts, some 0.3 to
// 1 ms a name, and the names that fail are tried too. The settings
// panel's controls: the browser scans the form controls it finds in the
// parsed document (Chromium's autofill, some 4 ms). The service worker,
// whose registration and copy of the whole site would compete with the
// load. Also called where no picture comes (a notice, the console).
// Once the first picture is out, each step in a task of its own: in one,
// on a phone-class processor, they took some 130 ms, and a touch that came
// then waited for all of it.
function tras_la_primera_vista(por_tareas = false) {
  if (registrado) return;
  registrado = true;
  // The hint is placed with the corner, whose place it depends on, in the
  // same layout: a panel opened in between would not know to avoid it.
  const pasos = [() => { monta_panel(); lee_la_pista(); }, muestra_la_esquina, registra_el_trabajador];
  if (!por_tareas) return pasos.forEach(paso => paso());
  const siguiente = () => {
    pasos.shift()();
    if (pasos.length) en_otra_tarea(siguiente);
  };
  en_otra_tarea(siguiente);
}

function muestra_la_esquina() {
  esquina.hidden = false;
  if (ajustada) ajusta();
  else coloca_pista();
}

function registra_el_trabajador() {
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
}

// Once the frame that shows the first picture is out: an intersection
// observer's first report is worked out in the first frame after it
// starts and delivered in a task after that frame. It follows the frames,
// not the timers, so a test's paused clock holds none of this back.
function tras_el_primer_fotograma() {
  if (typeof IntersectionObserver !== 'function') return tras_la_primera_vista(true);
  const observador = new IntersectionObserver(() => {
    observador.disconnect();
    tras_la_primera_vista(true);
  });
  observador.observe(lienzo);
}

function escribe(texto) {
  tras_la_primera_vista();
  ajusta_la_primera_vez();
  consola.hidden = false;
  consola.textContent += texto;
  consola.scrollTop = consola.scrollHeight;
}

// The end: no zoom, no aim, no marker, and the end panel.
function termina(estado, desenlace) {
  programa = null;
  pon_zoom(null);
  olvida_gestos();
  coloca_marcador();
  muestra_fin(estado, desenlace);
}

const pagina = {
  abrePantalla() {
    ajusta_la_primera_vez();
    if (!abre_lienzo()) return false;
    consola.hidden = true;
    return true;
  },
  presenta(imagen, puntero, cambio) {
    presenta(imagen, puntero, cambio);
    coloca_marcador();
    // For the load benchmark: the frame that first shows a picture.
    if (!primera_vista) {
      primera_vista = true;
      requestAnimationFrame(() => { performance.mark('colorines-primer-fotograma'); });
      tras_el_primer_fotograma();
    }
  },
  escribe,
  borraConsola() { consola.textContent = ''; },
  termina,
  graba,
  ajustes: () => ajustes,
  marca: pon_marca,
  dice,
  // Opened with ?prueba, the page keeps the checksum of every picture
  // presented, as the runner's trace gives them, for its tests.
  sumas: /[?&]prueba\b/.test(location.search) ? [] : null,
};
if (pagina.sumas) {
  window.colorines_prueba = {
    sumas: () => pagina.sumas.slice(),
    grabado: guardada,
    // What «Descargar la partida» saves, for the engines whose driver
    // cannot catch a download.
    texto: () => partida_a_descargar(),
    // The size rule, as the module gives it, and a size mode for this
    // visit only.
    tamano: (W, H, r, como) => reglas.encuadre(W, H, r, reglas.modo_de_nombre(como)),
    escala: escala_de_prueba,
    // The sharp view drawn whole again, as a layout that moves it does.
    repinta_la_vista,
  };
}

// The module is compiled once, from the moment this script has run; each
// start is a fresh instance of it, as a new load would give.
function instancia(importaciones, listo) {
  modulo.then(m => WebAssembly.instantiate(m, importaciones)).then(listo, error => {
    avisa('No se pudo cargar el juego: ' + error);
  });
  return {};
}

// A fresh program. Input reaches it from the moment its runtime is up,
// before main has run to its first wait.
export function arranca() {
  empieza_sesion();
  if (pagina.sumas) pagina.sumas.length = 0;
  quita_fin();
  consola.textContent = '';
  consola.hidden = true;
  olvida_raton();
  pon_zoom(null);
  olvida_marca();
  coloca_marcador();
  const opciones = {
    pagina,
    instantiateWasm: instancia,
    onRuntimeInitialized() {
      adopta(opciones);
      empieza_ajustes();
      programa = opciones;
      sigue_con(opciones);
      anota_programa('en-marcha');
    },
    onAbort(motivo) { avisa('El juego se detuvo: ' + motivo); },
    // Emscripten ends main's call, when main first waits, by throwing its
    // exit status and catching it at once; a throw where the browser's
    // tools listen costs its stack trace, on the way to the first frame.
    // The game never ends by exit() (its machine stops the page itself),
    // so that status needs no throw; anything else is thrown on.
    quit(estado, motivo) {
      if (!motivo || motivo.name !== 'ExitStatus') throw motivo;
    },
  };
  Colorines(opciones);
}

function empieza() {
  if (matchMedia('(pointer: coarse)').matches) muestra_teclas();
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    lienzo.hidden = true;
    por_id('descarga').hidden = true;
    avisa('Este navegador es demasiado antiguo para Colorines: no tiene WebAssembly.');
    return;
  }
  // Asked for from a call of its own just after this script, not from
  // inside it: browser tools that watch the network (a test harness's) take
  // the caller's stack with a request, and for this long function that cost
  // the first one some 2 ms. The bytes wait for the script to end anyway.
  modulo = Promise.resolve().then(() => WebAssembly.compileStreaming(fetch('colorines.wasm?v=' + construccion)));
  vigila_densidad();
  // Emscripten's script comes before this one; it only defines Colorines,
  // which a browser without WebAssembly never calls.
  if (typeof Colorines === 'function') arranca();
  else avisa('No se pudo cargar el juego.');
}
empieza();
