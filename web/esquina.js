// The corner's buttons that act at once: the fullscreen and the download
// of the recording. «Ajustes» is the panel's (ajustes.js), and where the
// corner goes is the layout's (medida.js).
import { lienzo, por_id } from './elementos.js';
import { descarga_la_partida } from './grabacion.js';

const completa = por_id('completa');

export function alterna_pantalla_completa() {
  const raiz = document.documentElement;
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else if (raiz.requestFullscreen) {
    raiz.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
  }
}
// Only where the page can go fullscreen: an iPhone's browser cannot.
completa.hidden = document.fullscreenEnabled !== true;
// Once a button has acted the focus goes back to the picture, where every
// key is the game's.
completa.addEventListener('click', () => {
  lienzo.focus();
  alterna_pantalla_completa();
});

por_id('descarga').addEventListener('click', () => {
  lienzo.focus();
  descarga_la_partida();
});
