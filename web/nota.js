// A line that tells the player something the page could not do, read out
// by a screen reader as it shows (an alert), and gone after a while or at
// the next press anywhere.
import { por_id } from './elementos.js';

const nota = por_id('nota');
// How long it stays, in milliseconds.
const DURA = 10000;
let temporizador = 0;

export function avisa_un_momento(texto) {
  nota.textContent = texto;
  nota.hidden = false;
  clearTimeout(temporizador);
  temporizador = setTimeout(quita, DURA);
}

function quita() { nota.hidden = true; }

document.addEventListener('pointerdown', e => {
  if (!nota.hidden && e.target !== nota) quita();
});
