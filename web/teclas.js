// Keys: the keyboard's, to the game or to the page (F1 the settings panel,
// the settings' own keys, Alt+Enter the fullscreen), and the on-screen keys
// of a touch screen.
import { teclas } from './elementos.js';
import { despierta, programa } from './arranque.js';
import { ajusta, pon_tactil } from './medida.js';
import { atajo, cierra_panel, es_atajo, panel_abierto, tabula } from './ajustes.js';
import { alterna_pantalla_completa } from './esquina.js';

// A key the game has no character for, by its KeyboardEvent.key name.
// A key held down repeats: the keyboard pointer clicks once for it.
function tecla_con_nombre(nombre, repetida) {
  if (!programa || nombre.length > 31) return;
  const destino = programa._colorines_nombre_de_tecla();
  for (let i = 0; i < nombre.length; i++) programa.HEAPU8[destino + i] = nombre.charCodeAt(i) & 0x7f;
  programa._colorines_tecla(nombre.length, repetida ? 1 : 0);
  despierta();
}

function caracter(c, repetida) {
  if (!programa) return;
  programa._colorines_caracter(c, repetida ? 1 : 0);
  despierta();
}

export function teclea(nombre, repetida) {
  if (Array.from(nombre).length === 1) caracter(nombre.codePointAt(0), repetida);
  else tecla_con_nombre(nombre, repetida);
}

// Keys the browser keeps: reloading, its own fullscreen, its tools, and
// every Ctrl or Meta chord (AltGr, reported as Ctrl+Alt, types characters).
function es_del_navegador(e) {
  if (e.key === 'F5' || e.key === 'F11' || e.key === 'F12') return true;
  if (e.metaKey) return true;
  return e.ctrlKey && !e.getModifierState('AltGraph');
}

// Keys that are not keys yet: a dead key waiting for its letter, an input
// method composing. Their default action builds the character.
function es_a_medias(e) {
  return e.isComposing || e.key === 'Dead' || e.key === 'Process' || e.key === 'Unidentified';
}

// The page's F keys (the panel's and the settings') are its own, with or
// without Shift; the game never hears them. With Alt they stay the
// desktop's and the browser's (Alt+F4). While the panel is open the keys
// are its own, and Esc closes it.
window.addEventListener('keydown', e => {
  if (es_del_navegador(e)) return;
  const f = /^F(\d+)$/.exec(e.key);
  if (f && es_atajo(+f[1])) {
    if (e.altKey) return;
    e.preventDefault();
    if (!e.repeat) atajo(+f[1]);
    return;
  }
  if (panel_abierto()) {
    if (e.key === 'Escape') {
      e.preventDefault();
      cierra_panel();
    } else if (e.code === 'Tab') {
      // By its place: WebKit names Shift+Tab no key at all.
      e.preventDefault();
      tabula(e.shiftKey);
    }
    return;
  }
  if (es_a_medias(e)) return;
  e.preventDefault();
  if (e.altKey && e.key === 'Enter') {
    if (!e.repeat) alterna_pantalla_completa();
    return;
  }
  teclea(e.key, e.repeat);
});

// --- The on-screen keys ----------------------------------------------------

// A touch screen: the keys, and controls sized for a finger.
export function muestra_teclas() {
  if (!teclas.hidden) return;
  teclas.hidden = false;
  pon_tactil();
  ajusta();
}

teclas.addEventListener('pointerdown', e => {
  const boton = e.target.closest('button');
  e.preventDefault();
  if (boton) teclea(boton.getAttribute('data-tecla'));
});
teclas.addEventListener('contextmenu', e => { e.preventDefault(); });
