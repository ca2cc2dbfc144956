// The end panel, shown once the program has ended, with «Volver a empezar»;
// and where the program is, on the page's root element, for its tests.
import { fin, lienzo, por_id, teclas } from './elementos.js';
import { arranca } from './arranque.js';

// en-marcha from the moment the program takes input, then terminado with
// its status.
export function anota_programa(como, estado) {
  const raiz = document.documentElement;
  raiz.setAttribute('data-programa', como);
  if (estado === undefined) raiz.removeAttribute('data-estado');
  else raiz.setAttribute('data-estado', String(estado));
}

// The panel keeps its buttons in #fin-botones, where others that act on
// the finished program (a download of its session) would go beside
// «Volver a empezar». The on-screen keys, which a finished program does not
// hear, give way to it; the focus is on «Volver a empezar», which a screen
// reader then reads with the panel's text.
// How the last game went, as the machine numbers it: none played, lost,
// won, left while under way.
const DESENLACES = ['Fin del juego', 'Perdió la última partida', 'Ganó la última partida', 'Dejó la partida'];

export function muestra_fin(estado, desenlace) {
  anota_programa('terminado', estado);
  por_id('fin-texto').textContent = DESENLACES[desenlace] || DESENLACES[0];
  fin.hidden = false;
  teclas.style.visibility = 'hidden';
  coloca_fin();
  por_id('otra-vez').focus();
}

export function quita_fin() {
  fin.hidden = true;
  teclas.style.visibility = '';
}

// The panel's centre on the picture's.
export function coloca_fin() {
  if (fin.hidden) return;
  const r = lienzo.getBoundingClientRect();
  fin.style.left = r.left + r.width / 2 + 'px';
  fin.style.top = r.top + r.height / 2 + 'px';
}

por_id('otra-vez').addEventListener('click', () => {
  arranca();
  lienzo.focus();
});
