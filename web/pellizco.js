// Two fingers on the picture zoom it and pan it, and the page stays as it
// is (the picture's touch-action is none); anywhere else a pinch, Ctrl and
// the wheel or Ctrl and + zoom the page, as on any page.
import { ANCHO, consola, lienzo } from './elementos.js';
import { programa } from './arranque.js';
import { area, dpr, en_escena, encuadre, pon_zoom, termina_gesto, zoom } from './medida.js';
import { ultima } from './vista.js';
import { dedos } from './toque.js';

// Up to 3.2 CSS pixels a picture pixel: the game's cells of 20 pixels
// then measure 64 CSS pixels, over the 48 a fingertip asks for.
const ZOOM_MAXIMO = 3.2;
// The pinch's two pointers, and their distance and midpoint (device
// pixels of #escena) and the picture's rectangle when it began; or null.
export let pellizco = null;

// The pinch over: the picture sharp again.
export function deja_el_pellizco() {
  pellizco = null;
  termina_gesto();
}

const en_escena_de = id => en_escena(dedos.get(id).x, dedos.get(id).y);

export function empieza_pellizco() {
  if (!programa || !ultima || !consola.hidden) return;
  const ids = Array.from(dedos.keys());
  const a = en_escena_de(ids[0]), b = en_escena_de(ids[1]);
  pellizco = {
    a: ids[0], b: ids[1], distancia: Math.max(1, Math.hypot(a.x - b.x, a.y - b.y)),
    medio: { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 }, desde: zoom || encuadre,
  };
}

// The picture point that was under the fingers' midpoint stays under it,
// the size follows their distance, between the mode's size and the
// zoom's limit, a width in multiples of 4 so that the height is whole.
export function sigue_pellizco() {
  const a = en_escena_de(pellizco.a), b = en_escena_de(pellizco.b);
  const d = Math.hypot(a.x - b.x, a.y - b.y), m = { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
  const desde = pellizco.desde;
  const maximo = Math.max(encuadre.ancho, Math.floor(ANCHO * ZOOM_MAXIMO * dpr / 4) * 4);
  const ancho = Math.min(maximo, Math.floor(desde.ancho * d / pellizco.distancia / 4) * 4);
  if (ancho <= encuadre.ancho) return pon_zoom(null, true);
  const alto = ancho * 3 / 4;
  const u = (pellizco.medio.x - desde.x) / desde.ancho, v = (pellizco.medio.y - desde.y) / desde.alto;
  pon_zoom({
    x: sujeta(Math.round(m.x - u * ancho), ancho, area.x, area.ancho),
    y: sujeta(Math.round(m.y - v * alto), alto, area.y, area.alto),
    ancho, alto,
  }, true);
}

// Within the free area, and never a gap at an edge that the picture could
// fill: centred where it is smaller than the area.
function sujeta(origen, tamano, desde, espacio) {
  if (tamano <= espacio) return desde + Math.floor((espacio - tamano) / 2);
  return Math.min(desde, Math.max(desde + espacio - tamano, origen));
}

// Safari's gesture events come beside the touches: on the picture they are
// the game's.
lienzo.addEventListener('gesturestart', e => { e.preventDefault(); });
