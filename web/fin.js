// The end panel, shown once the program has ended, with «Volver a empezar»;
// and where the program is, on the page's root element, for its tests.
import { fin, por_id } from './elementos.js';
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
// «Volver a empezar».
export function muestra_fin(estado) {
  anota_programa('terminado', estado);
  por_id('fin-texto').textContent = 'Programa terminado (estado ' + estado + ')';
  fin.hidden = false;
  por_id('otra-vez').focus();
}

export function quita_fin() { fin.hidden = true; }

por_id('otra-vez').addEventListener('click', () => { arranca(); });
